#include "app/memory/spare_buffers.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "app/memory/bulk_buffer.h"

namespace vestrane::memory {
namespace {

struct Spares {
  std::mutex mutex;
  std::array<std::string, SPARE_BUFFERS> buffers;  // empty capacity: an empty slot
};

Spares& spares() {
  static Spares kept;
  return kept;
}

}  // namespace

std::string take_buffer(std::size_t bytes) {
  std::string taken;
  if (bytes >= SPARE_MIN_BYTES) {
    Spares& kept = spares();
    std::lock_guard lock(kept.mutex);
    std::string* best = nullptr;
    for (std::string& buffer : kept.buffers) {
      if (buffer.capacity() >= bytes && buffer.capacity() / SPARE_MAX_WASTE <= bytes &&
          (best == nullptr || buffer.capacity() < best->capacity())) {
        best = &buffer;
      }
    }
    if (best != nullptr) taken.swap(*best);
  }
  reserve_bulk(taken, bytes);
  return taken;
}

void keep_buffer(std::string s) {
  if (s.capacity() < SPARE_MIN_BYTES || s.capacity() > SPARE_MAX_BYTES) return;
  // The whole capacity as size: a later taker that shrinks it to the length
  // it wants writes nothing. The bytes past the old size are written now,
  // while this thread still has them in cache.
  s.resize(s.capacity());
  Spares& kept = spares();
  std::lock_guard lock(kept.mutex);
  auto* smallest = std::min_element(
      kept.buffers.begin(), kept.buffers.end(),
      [](const std::string& a, const std::string& b) { return a.capacity() < b.capacity(); });
  // An empty slot has the least capacity; otherwise the smallest kept buffer
  // makes way for a larger one.
  if (smallest->capacity() < s.capacity()) smallest->swap(s);
}

}  // namespace vestrane::memory
