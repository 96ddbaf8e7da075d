// Large buffers kept between calls.
//
// A call with a large result writes megabytes into a new buffer and frees it
// once the reply is out; the next such call would be given fresh pages again,
// each of which costs a fault and a clearing by the system before the first
// byte is written. keep_buffer() keeps such a buffer instead, and
// take_buffer() hands it to the next writer that needs that much room.
//
// At most SPARE_BUFFERS buffers are kept (the largest ones), only buffers of
// at least SPARE_MIN_BYTES, and none larger than SPARE_MAX_BYTES, so what
// stays resident after a large call is bounded; a kept buffer is handed out
// only for at least 1/SPARE_MAX_WASTE of its size, so a small result never
// holds on to a huge buffer. Both functions may be called from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace vestrane::memory {

inline constexpr std::size_t SPARE_BUFFERS = 2;
inline constexpr std::size_t SPARE_MIN_BYTES = std::size_t{1} << 20;
inline constexpr std::size_t SPARE_MAX_BYTES = std::size_t{64} << 20;
inline constexpr std::size_t SPARE_MAX_WASTE = 8;

// A string with room for at least `bytes` characters: the smallest kept
// buffer that has it, or a new one reserved with reserve_bulk(). Its size is
// anywhere from 0 to its capacity and its characters are unspecified: the
// caller resizes or clears it (a kept buffer has its whole capacity as size,
// so shrinking it to the length wanted writes nothing).
std::string take_buffer(std::size_t bytes);

// Keeps s's memory for a later take_buffer() when it is within the limits
// above; otherwise frees it.
void keep_buffer(std::string s);

}  // namespace vestrane::memory
