// The system's random bytes on Linux (and other systems with getrandom()):
// the kernel's generator, which blocks only until it has been seeded once
// after boot.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/cipher/cipher.h"
#include "app/cipher/random_source.h"

namespace vestrane::cipher::random_source {

void fill_from_system(unsigned char* out, std::size_t size) {
  while (size > 0) {
    // Requests above 256 bytes may be cut short by a signal: go on from there.
    const ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error(std::string("the system's random source failed: ") + std::strerror(errno));
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace vestrane::cipher::random_source
