// take_buffer() and keep_buffer(): a kept buffer comes back for a request it
// suits, and only then; what is kept stays within its limits.
#include "app/memory/spare_buffers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vestrane::memory {
namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;

// A buffer of at least `bytes` capacity, filled with `mark`.
std::string marked(std::size_t bytes, char mark) {
  std::string s;
  s.reserve(bytes);
  s.resize(s.capacity(), mark);
  return s;
}

// The mark of a kept buffer that take_buffer() handed out, or 0 for a new one
// (which comes empty; a kept one has its whole capacity as size, so shrinking
// it to the length wanted writes nothing).
char mark_of(const std::string& taken) {
  if (taken.empty()) return 0;
  EXPECT_EQ(taken.size(), taken.capacity());
  return taken[0];
}

// Empties the kept buffers (they are shared by the whole process, and other
// tests leave some): requests of every size from the least to the most kept.
void drain() {
  for (std::size_t bytes = SPARE_MIN_BYTES; bytes <= SPARE_MAX_BYTES; bytes *= 2) {
    for (std::size_t i = 0; i < SPARE_BUFFERS; ++i) (void)take_buffer(bytes);
  }
}

TEST(SpareBuffers, AKeptBufferComesBackForARequestItSuits) {
  struct Case {
    const char* name;
    std::size_t kept;       // capacity of the buffer kept
    std::size_t requested;  // bytes asked for afterwards
    bool reused;
  };
  const std::vector<Case> cases = {
      {"same size", 8 * MIB, 8 * MIB, true},
      {"smaller request", 8 * MIB, 2 * MIB, true},
      {"request too small for so large a buffer", 8 * MIB * SPARE_MAX_WASTE, 4 * MIB, false},
      {"larger request", 2 * MIB, 3 * MIB, false},
      {"small request (no sharing below the minimum)", 2 * MIB, SPARE_MIN_BYTES / 2, false},
      {"too small to keep", SPARE_MIN_BYTES / 2, SPARE_MIN_BYTES / 4, false},
      {"too large to keep", SPARE_MAX_BYTES + MIB, SPARE_MAX_BYTES, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drain();
    keep_buffer(marked(c.kept, 'k'));
    const std::string taken = take_buffer(c.requested);
    EXPECT_GE(taken.capacity(), c.requested);
    EXPECT_EQ(mark_of(taken), c.reused ? 'k' : 0);
  }
}

TEST(SpareBuffers, KeepsTheLargestAndGivesTheSmallestThatFits) {
  static_assert(SPARE_BUFFERS == 2, "the case keeps one buffer more than there is room for");
  drain();
  keep_buffer(marked(2 * MIB, 'a'));
  keep_buffer(marked(6 * MIB, 'b'));
  keep_buffer(marked(3 * MIB, 'c'));  // takes the place of the 2 MiB one
  EXPECT_EQ(mark_of(take_buffer(2 * MIB)), 'c');
  EXPECT_EQ(mark_of(take_buffer(2 * MIB)), 'b');
  EXPECT_EQ(mark_of(take_buffer(2 * MIB)), 0);
}

}  // namespace
}  // namespace vestrane::memory
