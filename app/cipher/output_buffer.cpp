#include "app/cipher/output_buffer.h"

#include <cstring>
#include <utility>

#include "app/memory/spare_buffers.h"

namespace vestrane::cipher {

void OutputBuffer::project(std::size_t consumed, std::size_t total, std::size_t margin) {
  if (consumed == 0 || consumed >= total) return;
  const double rate = static_cast<double>(length_) / static_cast<double>(consumed);
  const auto rest = static_cast<std::size_t>(rate * static_cast<double>(total - consumed) * 1.0625);
  const std::size_t wanted = length_ + rest + margin + SLACK;
  if (wanted > buffer_.size()) grow_to(wanted);
}

// A new buffer of at least `size` bytes (std::string's own growth would at
// least double it): one kept from an earlier call where there is one, whose
// pages are already in place; else a new one, backed by huge pages where the
// system has them: every byte of it is written, and first touches of small
// pages would cost more than the encoding itself. The buffer given up is kept
// for a later call when it is large.
void OutputBuffer::grow_to(std::size_t size) {
  std::string bigger = memory::take_buffer(size);
  bigger.resize(size);  // a kept buffer shrinks without writing; a new one is cleared once
  std::memcpy(bigger.data(), buffer_.data(), length_);
  buffer_.swap(bigger);
  memory::keep_buffer(std::move(bigger));
}

}  // namespace vestrane::cipher
