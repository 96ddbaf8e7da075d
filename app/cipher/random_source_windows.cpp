// The system's random bytes on Windows: BCryptGenRandom with the system's
// preferred generator (no algorithm handle to open or keep).
#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <algorithm>
#include <cstdint>

#include "app/cipher/cipher.h"
#include "app/cipher/random_source.h"

namespace vestrane::cipher::random_source {

void fill_from_system(unsigned char* out, std::size_t size) {
  while (size > 0) {
    const ULONG part = static_cast<ULONG>(std::min<std::size_t>(size, UINT32_MAX));
    const NTSTATUS status = ::BCryptGenRandom(nullptr, out, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) throw Error("the system's random source failed");
    out += part;
    size -= part;
  }
}

}  // namespace vestrane::cipher::random_source
