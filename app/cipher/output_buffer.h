// The result text of the encoder and the decoder, written through raw
// pointers, and the loop that feeds them the input block by block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace vestrane::cipher {

// Input bytes handled between two checks of the room left in the output.
inline constexpr std::size_t BLOCK_BYTES = std::size_t{64} * 1024;

// A growing text that the caller writes through a pointer. room(n) makes
// sure that n bytes and SLACK more can be written from the returned position;
// commit(p) records how far the caller wrote. Fixed-size copies (a code of up
// to 16 bytes copied whole) may thus run past the bytes they keep.
//
// The buffer starts at a first estimate and is sized once for the whole
// result from the ratio of output to input seen so far (project()): a large
// text costs one allocation of about its result's size, not a worst-case
// guess, and no page is touched that the result does not need.
class OutputBuffer {
 public:
  static constexpr std::size_t SLACK = 16;

  explicit OutputBuffer(std::size_t first_estimate) { buffer_.resize(first_estimate + SLACK); }

  char* room(std::size_t n) {
    if (buffer_.size() - length_ < n + SLACK) {
      grow_to(std::max(length_ + n + SLACK, buffer_.size() + buffer_.size() / 4));
    }
    return buffer_.data() + length_;
  }
  void commit(const char* end) { length_ = static_cast<std::size_t>(end - buffer_.data()); }
  void append(std::string_view s) {
    char* p = room(s.size());
    std::memcpy(p, s.data(), s.size());
    commit(p + s.size());
  }

  // Sizes the buffer for the rest of the input at the rate seen so far, a
  // sixteenth more, and `margin` bytes.
  void project(std::size_t consumed, std::size_t total, std::size_t margin);

  std::string take() && {
    buffer_.resize(length_);
    return std::move(buffer_);
  }

 private:
  void grow_to(std::size_t size);

  std::string buffer_;
  std::size_t length_ = 0;
};

// Runs write_block(out, begin, end) over the input [0, total) in blocks of
// BLOCK_BYTES and returns the text written. write_block handles the input
// from begin on, at least up to end (it may go past end to finish a
// character) and returns where it stopped. per_byte is the most output one
// input byte gives on write_block's own fast paths; other paths make their
// own room. After the first block the buffer is sized for the whole result.
template <typename WriteBlock>
std::string write_in_blocks(std::size_t total, std::size_t per_byte, WriteBlock&& write_block) {
  OutputBuffer out(std::min(total, BLOCK_BYTES) * per_byte);
  std::size_t i = 0;
  bool projected = false;
  while (i < total) {
    i = write_block(out, i, std::min(total, i + BLOCK_BYTES));
    if (!projected) {
      out.project(i, total, BLOCK_BYTES * per_byte);
      projected = true;
    }
  }
  return std::move(out).take();
}

}  // namespace vestrane::cipher
