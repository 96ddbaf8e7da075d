// reserve_bulk() on Linux: the huge-page advice covers the whole huge pages
// inside a new large buffer, and nothing outside it or in a buffer that was
// already there. The kernel lists advised mappings with "hg" in VmFlags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/memory/bulk_buffer.h"

namespace vestrane::memory {
namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;
// Far larger than the freed memory that glibc keeps at the top of its heap,
// so that the buffer is a new mapping, not memory that other tests advised.
// Only reserved, never touched.
constexpr std::size_t LARGE = std::size_t{256} << 20;

struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  bool advised = false;
};

std::vector<Mapping> mappings() {
  std::ifstream smaps("/proc/self/smaps");
  std::vector<Mapping> found;
  std::string line;
  while (std::getline(smaps, line)) {
    if (line.rfind("VmFlags:", 0) == 0) {
      if (!found.empty()) found.back().advised = (line + " ").find(" hg ") != std::string::npos;
      continue;
    }
    // A mapping's first line: "start-end perms offset device inode [path]".
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || dash > space) continue;
    Mapping m;
    std::istringstream(line.substr(0, dash)) >> std::hex >> m.start;
    std::istringstream(line.substr(dash + 1, space - dash - 1)) >> std::hex >> m.end;
    if (m.end > m.start) found.push_back(m);
  }
  return found;
}

// The advised bytes of [begin, end).
std::uintptr_t advised_bytes(std::uintptr_t begin, std::uintptr_t end) {
  std::uintptr_t total = 0;
  for (const Mapping& m : mappings()) {
    if (!m.advised) continue;
    const std::uintptr_t from = std::max(m.start, begin);
    const std::uintptr_t to = std::min(m.end, end);
    if (to > from) total += to - from;
  }
  return total;
}

bool huge_pages_available() {
  return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

TEST(ReserveBulkOnLinux, AdvisesTheWholeHugePagesInsideANewLargeBuffer) {
  if (!huge_pages_available()) GTEST_SKIP() << "no transparent huge pages here";
  std::string s;
  reserve_bulk(s, LARGE);
  const auto begin = reinterpret_cast<std::uintptr_t>(s.data());
  const std::uintptr_t end = begin + s.capacity() + 1;
  const std::uintptr_t first = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  const std::uintptr_t last = end & ~(HUGE_PAGE - 1);
  ASSERT_LT(first, last);
  EXPECT_EQ(advised_bytes(first, last), last - first);
  // The buffer's ends, which share huge pages with other memory, are left.
  EXPECT_EQ(advised_bytes(begin, first), 0u);
  EXPECT_EQ(advised_bytes(last, end), 0u);
}

TEST(ReserveBulkOnLinux, LeavesTheAdviceOnABufferThatHasTheRoomAsItWas) {
  if (!huge_pages_available()) GTEST_SKIP() << "no transparent huge pages here";
  std::string s(100, 'q');
  s.reserve(LARGE / 4);
  const auto begin = reinterpret_cast<std::uintptr_t>(s.data());
  const std::uintptr_t end = begin + s.capacity() + 1;
  const std::uintptr_t before = advised_bytes(begin, end);
  reserve_bulk(s, LARGE / 8);
  EXPECT_EQ(advised_bytes(begin, end), before);
}

}  // namespace
}  // namespace vestrane::memory
