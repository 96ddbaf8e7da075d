// Reader and writer throughput on a thread (bench/thread_text.h), and a read
// object copied out of its tree. The argument is the size of the document in
// MiB (the number of members for the copy), so linear growth shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/json/json.h"
#include "bench/thread_text.h"

namespace json = vestrane::json;

namespace {

using vestrane::bench::thread_text;

// Parses the whole thread on each iteration; throughput counts input bytes, so the 1 and 16 MiB
// runs compare directly.
void BM_parse(benchmark::State& state) {
  const std::string text = thread_text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_write_compact(benchmark::State& state) {
  const json::Value value = json::parse(thread_text(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out = json::write_compact(value);
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  // Throughput counts output bytes, taken from the last iteration's result; each iteration writes
  // the same parsed value, so any iteration gives the same size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_write_indented(benchmark::State& state) {
  const json::Value value = json::parse(thread_text(state.range(0)));
  // A nonzero second argument turns on the ascii flag of write_indented.
  const bool ascii = state.range(1) != 0;
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out = json::write_indented(value, ascii);
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Builds an object of range(0) members such as "name 0": 0, "name 1": 1, parsed once before
// timing.
void BM_take_object(benchmark::State& state) {
  std::string text = "{";
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    if (i != 0) text += ", ";
    text += "\"name " + std::to_string(i) + "\": " + std::to_string(i);
  }
  text += "}";
  const json::Value read = json::parse(text);
  // The timed step copies the parsed tree and then calls take_object on that copy, so read itself
  // never reaches take_object.
  for (auto _ : state) benchmark::DoNotOptimize(json::Value(read).take_object());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_parse)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_compact)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
// ArgsProduct gives four runs: 1 and 16 MiB, each with ascii 0 and 1.
BENCHMARK(BM_write_indented)
    ->ArgsProduct({{1, 16}, {0, 1}})
    ->ArgNames({"MiB", "ascii"})
    ->Unit(benchmark::kMillisecond);
// Runs with 1024 and 65536 members.
BENCHMARK(BM_take_object)->Arg(1 << 10)->Arg(1 << 16)->Unit(benchmark::kMillisecond);
