// The system's random bytes on macOS: arc4random_buf(), the kernel-seeded
// generator of the C library, which cannot fail.
#include <stdlib.h>

#include "app/cipher/random_source.h"

namespace vestrane::cipher::random_source {

void fill_from_system(unsigned char* out, std::size_t size) { ::arc4random_buf(out, size); }

}  // namespace vestrane::cipher::random_source
