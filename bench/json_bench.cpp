// Reader and writer throughput on a thread-like document: an array of entries
// with a few string members, some of them outside ASCII. The argument is the
// size of the document in MiB, so linear growth shows.
#include <benchmark/benchmark.h>

#include <string>

#include "app/json/json.h"

namespace json = vestrane::json;

namespace {

// Deterministic text of about `mib` MiB in the compact form.
std::string thread_text(std::int64_t mib) {
  static constexpr const char* INPUTS[] = {
      "Meet me at the old bridge at nine, bring the second map",
      "Caf\xc3\xa9 au lait \xe2\x80\x94 r\xc3\xa9sum\xc3\xa9 sent, \xe2\x82\xac"
      "40 paid",
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, the parcel is at the station",
      "All clear \xf0\x9f\x98\x80 see you \"tomorrow\" at the usual place\\corner",
  };
  const std::size_t target = static_cast<std::size_t>(mib) << 20;
  json::Array entries;
  std::size_t size = 0;
  for (std::size_t i = 0; size < target; ++i) {
    json::Object entry;
    entry.set("time", json::Value::string("2024-05-" + std::to_string(10 + i % 20) +
                                          "T12:" + std::to_string(10 + i % 50) + ":00Z"));
    entry.set("kind", json::Value::string(i % 3 ? "encode" : "decode"));
    entry.set("input", json::Value::string(INPUTS[i % 4]));
    entry.set("output", json::Value::string("zq4 k9 a1b xx7 m3 pq0 r2 7h t5t 0oa kk2 u8 w1w y6 "
                                            "f3 b8b 9z e4 c0 ob1 ag2 s5 d7 n9n h1"));
    entry.set("fingerprint", json::Value::string("a4f0-" + std::to_string(i)));
    entries.push_back(json::Value::object(std::move(entry)));
    size += 330;  // about the size of one entry in the compact form
  }
  return json::write_compact(json::Value::array(std::move(entries)));
}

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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_write_indented(benchmark::State& state) {
  const json::Value value = json::parse(thread_text(state.range(0)));
  const bool ascii = state.range(1) != 0;
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out = json::write_indented(value, ascii);
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK(BM_parse)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_compact)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_indented)
    ->ArgsProduct({{1, 16}, {0, 1}})
    ->ArgNames({"MiB", "ascii"})
    ->Unit(benchmark::kMillisecond);
