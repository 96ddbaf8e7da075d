// The block that a read tree lives in (private to app/json).
//
// The reader places every string, element array and member array of a tree
// in an Arena: a few large chunks handed out front to back and freed all at
// once. Nothing placed there has a destructor to run: its strings and
// containers are views (Value::Storage::kView) of other bytes in the block.
// The root of the tree is a Value of storage kDocument that points at the
// Document, which copies of the root share through an atomic count.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/json/json.h"

namespace vestrane::json {
namespace detail {

class Arena {
 public:
  // `first_chunk` is the size of the first chunk, taken when the first
  // allocation comes.
  explicit Arena(std::size_t first_chunk) : next_chunk_(first_chunk) {}

  // Room for `bytes` bytes aligned for a Value or a Member.
  void* allocate(std::size_t bytes) {
    const auto misalignment = reinterpret_cast<std::uintptr_t>(next_) % ALIGN;
    std::size_t skip = misalignment == 0 ? 0 : ALIGN - misalignment;
    if (static_cast<std::size_t>(end_ - next_) < skip + bytes) {
      add_chunk(bytes);
      skip = 0;
    }
    char* at = next_ + skip;
    next_ = at + bytes;
    return at;
  }

  // Room for `bytes` characters; shrink_chars() may give back the end of the
  // most recent such room.
  char* allocate_chars(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes) add_chunk(bytes);
    char* at = next_;
    next_ += bytes;
    return at;
  }
  void shrink_chars(char* used_end) { next_ = used_end; }
  // allocate_chars(bytes) when the current chunk has that much room left,
  // else nullptr.
  char* try_allocate_chars(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes) return nullptr;
    char* at = next_;
    next_ += bytes;
    return at;
  }

  // A copy of the bytes. Member names and short strings are most of what a
  // tree holds, so up to 16 bytes are copied inline (in two overlapping
  // pieces) rather than through a call.
  const char* copy(const char* data, std::size_t size) {
    char* at = allocate_chars(size);
    if (size >= 8 && size <= 16) {
      copy_ends<std::uint64_t>(at, data, size);
    } else if (size >= 4 && size < 8) {
      copy_ends<std::uint32_t>(at, data, size);
    } else if (size > 0 && size < 4) {
      at[0] = data[0];
      at[size / 2] = data[size / 2];
      at[size - 1] = data[size - 1];
    } else if (size != 0) {
      std::memcpy(at, data, size);
    }
    return at;
  }

 private:
  // Copies size bytes (from sizeof(Word) to twice that) as the first and the
  // last Word, which overlap when size is less than twice a Word.
  template <typename Word>
  static void copy_ends(char* to, const char* from, std::size_t size) {
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + size - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + size - sizeof last, &last, sizeof last);
  }

  static constexpr std::size_t ALIGN = alignof(Member);
  static_assert(alignof(Value) <= ALIGN);
  static constexpr std::size_t MIN_CHUNK = std::size_t{4} << 10;

  // A new chunk with room for at least `bytes`; each chunk is at least as
  // large as the one before, so a large tree takes few of them. The room
  // left in the old chunk is abandoned.
  void add_chunk(std::size_t bytes) {
    const std::size_t size = std::max({bytes + ALIGN, next_chunk_, MIN_CHUNK});
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    char* base = chunks_.back().get();
    const auto misalignment = reinterpret_cast<std::uintptr_t>(base) % ALIGN;
    next_ = misalignment == 0 ? base : base + (ALIGN - misalignment);
    end_ = base + size;
    next_chunk_ = size;
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_chunk_;
};

}  // namespace detail

struct Value::Document {
  Document(detail::Arena&& arena, const Rep& top) : arena(std::move(arena)), top(top) {}

  std::atomic<std::size_t> references{1};
  detail::Arena arena;
  Rep top;  // a view into the arena
};

}  // namespace vestrane::json
