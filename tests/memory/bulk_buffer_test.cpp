// reserve_bulk(): the room asked for, the contents kept, on every system.
#include "app/memory/bulk_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vestrane::memory {
namespace {

// Bytes that differ from position to position, so that a copy that drops or
// shifts any of them shows.
std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

TEST(ReserveBulk, GivesTheRoomAskedForAndKeepsTheContents) {
  constexpr std::size_t MIB = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::size_t held;   // bytes in the string before the call
    std::size_t bytes;  // the room asked for
  };
  const std::vector<Case> cases = {
      {"small, empty", 0, 100},
      {"small, short text", 5, 40},
      {"just below the bulk size", 0, BULK_MIN_BYTES - 1},
      {"exactly the bulk size", 0, BULK_MIN_BYTES},
      {"bulk, empty", 0, 8 * MIB + 12345},
      {"bulk, short text kept", 10, 6 * MIB},
      {"bulk, long text kept", 3 * MIB + 17, 9 * MIB},
      {"bulk text into more bulk", 5 * MIB, 11 * MIB + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s = pattern(c.held);
    reserve_bulk(s, c.bytes);
    ASSERT_GE(s.capacity(), c.bytes);
    ASSERT_EQ(s, pattern(c.held));
    // All of the room is usable without another allocation.
    const char* data = s.data();
    s.resize(c.bytes, 'z');
    EXPECT_EQ(s.data(), data);
    EXPECT_EQ(s.compare(0, c.held, pattern(c.held)), 0);
    EXPECT_EQ(s.find_first_not_of('z', c.held), std::string::npos);
  }
}

TEST(ReserveBulk, LeavesAStringThatHasTheRoomAsItIs) {
  std::string s = pattern(1000);
  s.reserve(12 << 20);
  const char* data = s.data();
  const std::size_t capacity = s.capacity();
  reserve_bulk(s, 6 << 20);
  EXPECT_EQ(s.data(), data);
  EXPECT_EQ(s.capacity(), capacity);
  EXPECT_EQ(s, pattern(1000));
}

}  // namespace
}  // namespace vestrane::memory
