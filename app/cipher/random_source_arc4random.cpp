// The system's random bytes from arc4random_buf(), the kernel-seeded
// generator of the C library (macOS, the BSDs, glibc 2.36 and later), which
// cannot fail.
#include <cstdlib>

#include "app/cipher/random_source.h"

namespace vestrane::cipher::random_source {

void fill_from_system(unsigned char* out, std::size_t size) { ::arc4random_buf(out, size); }

}  // namespace vestrane::cipher::random_source
