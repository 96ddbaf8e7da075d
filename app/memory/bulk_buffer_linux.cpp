// reserve_bulk() on Linux: madvise(MADV_HUGEPAGE) on new large buffers.
//
// The advice covers only the 2 MiB-aligned interior of a buffer, so it never
// reaches memory that the allocator gave to anything else. With transparent
// huge pages set to "madvise" (a common default) this is what lets the kernel
// fault in the buffer 2 MiB at a time; with "always" it changes nothing, and
// with "never" or without huge pages it is ignored.
#include <sys/mman.h>

#include <cstdint>

#include "app/memory/bulk_buffer.h"

namespace vestrane::memory {
namespace {

// The size of a huge page mapped by one page-table entry on x86-64 and on
// arm64 with 4 KiB pages. Elsewhere the advice on such ranges is harmless.
constexpr std::uintptr_t HUGE_PAGE_BYTES = std::uintptr_t{2} << 20;

void advise_huge_pages(char* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
  const std::uintptr_t last = (start + size) & ~(HUGE_PAGE_BYTES - 1);
  if (last <= first) return;
  // A refusal (no huge pages in this kernel) only costs speed.
  (void)::madvise(data + (first - start), last - first, MADV_HUGEPAGE);
}

}  // namespace

void reserve_bulk(std::string& s, std::size_t bytes) {
  if (bytes <= s.capacity()) return;
  s.reserve(bytes);
  // The buffer holds capacity() characters and the terminating null.
  if (bytes >= BULK_MIN_BYTES) advise_huge_pages(s.data(), s.capacity() + 1);
}

}  // namespace vestrane::memory
