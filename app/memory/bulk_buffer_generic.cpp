// reserve_bulk() and retain_heap_for_bulk_work() where the system offers
// neither huge-page advice nor allocator settings: a plain reserve, nothing.
#include "app/memory/bulk_buffer.h"

namespace vestrane::memory {

void reserve_bulk(std::string& s, std::size_t bytes) { s.reserve(bytes); }

void retain_heap_for_bulk_work() {}

}  // namespace vestrane::memory
