// The per-thread batch of system random bytes and uniform choices from it.
#include "app/cipher/random_source.h"

namespace vestrane::cipher::random_source {
namespace {

// One system call fills enough for about ten maps.
constexpr std::size_t BATCH_BYTES = 4096;

struct Batch {
  unsigned char bytes[BATCH_BYTES];
  std::size_t used = BATCH_BYTES;  // starts empty

  unsigned char next() {
    if (used == BATCH_BYTES) {
      fill_from_system(bytes, BATCH_BYTES);
      used = 0;
    }
    const unsigned char b = bytes[used];
    bytes[used++] = 0;  // a byte handed out is not kept in memory
    return b;
  }
};

thread_local Batch batch;

}  // namespace

unsigned uniform_below(unsigned bound) {
  // The bytes below the largest multiple of bound that fits in 256 map onto
  // every answer equally often; the rest are drawn again.
  const unsigned accepted = 256 - 256 % bound;
  for (;;) {
    const unsigned b = batch.next();
    if (b < accepted) return b % bound;
  }
}

}  // namespace vestrane::cipher::random_source
