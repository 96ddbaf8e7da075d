#include "app/cipher/output_buffer.h"

#include "app/memory/bulk_buffer.h"

namespace vestrane::cipher {

void OutputBuffer::project(std::size_t consumed, std::size_t total, std::size_t margin) {
  if (consumed == 0 || consumed >= total) return;
  const double rate = static_cast<double>(length_) / static_cast<double>(consumed);
  const auto rest = static_cast<std::size_t>(rate * static_cast<double>(total - consumed) * 1.0625);
  const std::size_t wanted = length_ + rest + margin + SLACK;
  if (wanted > buffer_.size()) grow_to(wanted);
}

// A new buffer of exactly `size` bytes (std::string's own growth would at
// least double it). A large one is backed by huge pages where the system has
// them: every byte of it is written, and first touches of small pages would
// cost more than the encoding itself.
void OutputBuffer::grow_to(std::size_t size) {
  std::string bigger;
  memory::reserve_bulk(bigger, size);
  bigger.append(buffer_.data(), length_);
  bigger.resize(size);
  buffer_.swap(bigger);
}

}  // namespace vestrane::cipher
