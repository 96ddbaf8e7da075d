// reserve_bulk() where the system offers no huge-page advice: a plain reserve.
#include "app/memory/bulk_buffer.h"

namespace vestrane::memory {

void reserve_bulk(std::string& s, std::size_t bytes) { s.reserve(bytes); }

}  // namespace vestrane::memory
