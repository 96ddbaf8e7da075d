// The cipher core: a new map with its reply, and encoding and decoding of
// ASCII and of mixed non-ASCII text. The argument of the codec benchmarks is
// the input size in MiB, so linear growth shows.
//
// Memory: a counting allocator (glibc builds) records the heap in use; each
// codec benchmark reports peak_vs_io, the largest heap that one call needs
// (its input included) divided by the size of its input plus its output.
//
// A 16 MiB encode of ASCII writes its result (about 45 MiB) into fresh pages;
// the codec reserves such results with a huge-page hint, so that first
// touches, slow on virtual machines, stay a small part of that figure.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "app/cipher/cipher.h"
#include "app/json/json.h"

#if defined(__GLIBC__)
#include <malloc.h>
#define VESTRANE_COUNT_HEAP 1
#endif

namespace json = vestrane::json;
namespace cipher = vestrane::cipher;

namespace {

std::atomic<std::int64_t> heap_in_use{0};
std::atomic<std::int64_t> heap_peak{0};

void note_allocated(void* p) {
#ifdef VESTRANE_COUNT_HEAP
  const auto now = heap_in_use.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                   static_cast<std::int64_t>(malloc_usable_size(p));
  auto peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
#else
  (void)p;
#endif
}

void note_freed(void* p) {
#ifdef VESTRANE_COUNT_HEAP
  if (p != nullptr) heap_in_use.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
#else
  (void)p;
#endif
}

}  // namespace

// Kept out of line, so that the compiler never sees free() meet a pointer
// that it knows came from operator new.
[[gnu::noinline]] static void* counted_allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  note_allocated(p);
  return p;
}

[[gnu::noinline]] static void counted_release(void* p) noexcept {
  note_freed(p);
  std::free(p);
}

void* operator new(std::size_t size) { return counted_allocate(size); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Deterministic text of exactly `bytes` bytes (cut at a code point boundary
// and padded with spaces) drawn from the given pieces.
std::string text_from(const std::vector<std::string>& pieces, std::size_t bytes) {
  std::mt19937 rng(42);
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) text += pieces[rng() % pieces.size()];
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  text.resize(bytes, ' ');
  return text;
}

const std::vector<std::string> ASCII_PIECES = {
    "Meet me at the old bridge at 9, ", "bring the second map. ", "The parcel is at platform 4; ",
    "all clear until 23:15. ",          "Code word: ORCHID-7. ",  "see you tomorrow!\n"};

const std::vector<std::string> MIXED_PIECES = {
    "Stra\u00DFe ",
    "Gr\u00FC\u00DFe aus K\u00F6ln, ",
    "caf\u00E9 cr\u00E8me ",
    "\uFB00\uFB01 ",
    "\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 ",
    "\u03B1\u03B2\u03B3 \u0390 ",
    "\u65E5\u672C\u8A9E ",
    "\U0001F600 ",
    "\u0131\u017F ",
    "meet at 9 ",
    "\u0663\u0664 "};

std::int64_t mib(const benchmark::State& state) { return state.range(0) << 20; }

// Runs `operation` in the timed loop and reports throughput and memory.
template <typename Operation>
void run(benchmark::State& state, std::string_view input, Operation operation) {
  std::size_t output_size = 0;
  const auto before = heap_in_use.load();
  heap_peak.store(before);
  for (auto _ : state) {
    std::string out = operation();
    output_size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
#ifdef VESTRANE_COUNT_HEAP
  const double peak =
      static_cast<double>(heap_peak.load() - before) + static_cast<double>(input.size());
  state.counters["peak_vs_io"] = peak / static_cast<double>(input.size() + output_size);
#endif
}

json::Value generated_map() { return json::Value::object(cipher::generate_cipher_map()); }

// Cipher text of exactly `bytes` bytes: the encoded form of a message.
std::string cipher_text(const std::vector<std::string>& pieces, std::size_t bytes,
                        const json::Value& map) {
  std::string text =
      cipher::encode_with_cipher_map(json::Value::string(text_from(pieces, bytes)), map);
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

void BM_generate_map(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        json::write_compact(json::Value::object(cipher::generate_cipher_map())));
  }
}

void BM_encode_ascii(benchmark::State& state) {
  const json::Value map = generated_map();
  const json::Value text = json::Value::string(text_from(ASCII_PIECES, mib(state)));
  run(state, text.as_string(), [&] { return cipher::encode_with_cipher_map(text, map); });
}

void BM_encode_mixed(benchmark::State& state) {
  const json::Value map = generated_map();
  const json::Value text = json::Value::string(text_from(MIXED_PIECES, mib(state)));
  run(state, text.as_string(), [&] { return cipher::encode_with_cipher_map(text, map); });
}

void BM_decode_ascii(benchmark::State& state) {
  const json::Value map = generated_map();
  const json::Value text = json::Value::string(cipher_text(ASCII_PIECES, mib(state), map));
  run(state, text.as_string(), [&] { return cipher::decode_with_cipher_map(text, map); });
}

void BM_decode_mixed(benchmark::State& state) {
  const json::Value map = generated_map();
  const json::Value text = json::Value::string(cipher_text(MIXED_PIECES, mib(state), map));
  run(state, text.as_string(), [&] { return cipher::decode_with_cipher_map(text, map); });
}

}  // namespace

BENCHMARK(BM_generate_map)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_encode_ascii)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encode_mixed)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_ascii)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_mixed)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
