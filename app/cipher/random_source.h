// Random choices for the map generator, from the operating system's
// cryptographically secure generator.
//
// The system's bytes are read in batches into a buffer per thread, so that a
// map, which needs a few hundred of them, costs no system call most of the
// time. Every choice is exactly uniform: a byte that would favour some
// answers over others is thrown away and another one drawn. Calls may run on
// several threads at once. A buffer is never shared between threads; the
// program does not fork without executing another program at once, so no
// two processes hand out the same bytes.
#pragma once

#include <cstddef>

namespace vestrane::cipher::random_source {

// Fills `size` bytes at `out` from the system's generator; throws
// cipher::Error when the system refuses. One file per system defines it.
void fill_from_system(unsigned char* out, std::size_t size);

// A number from 0 to bound - 1, each exactly as likely; 1 <= bound <= 256.
unsigned uniform_below(unsigned bound);

}  // namespace vestrane::cipher::random_source
