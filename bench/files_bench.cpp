// The thread store and the map card: persist_thread and load_thread of a
// thread of 1 and 16 MiB in a temporary HOME on the real disk (the store's
// flush to the disk included), and the card of a full 36-entry map.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/bridge/bridge.h"
#include "app/json/json.h"
#include "app/svg_renderer/svg_renderer.h"
#include "bench/thread_text.h"

namespace json = vestrane::json;
namespace fs = std::filesystem;

namespace {

using vestrane::bench::thread_text;

// A HOME of our own beside the build, on the disk rather than in memory;
// removed when the program ends.
struct TemporaryHome {
  TemporaryHome() {
    std::string pattern = (fs::current_path() / "files-bench-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    ::setenv("HOME", pattern.c_str(), 1);
    vestrane::bridge::setup();
  }
  ~TemporaryHome() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void use_temporary_home() { static const TemporaryHome home; }

void BM_persist_thread(benchmark::State& state) {
  use_temporary_home();
  const json::Value thread = json::Value::string(thread_text(state.range(0)));
  const vestrane::bridge::Bridge bridge{};
  for (auto _ : state) {
    if (!bridge.persist_thread(thread)) state.SkipWithError("persist_thread failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(thread.as_string().size()));
}
BENCHMARK(BM_persist_thread)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_load_thread(benchmark::State& state) {
  use_temporary_home();
  const std::string thread = thread_text(state.range(0));
  const vestrane::bridge::Bridge bridge{};
  if (!bridge.persist_thread(json::Value::string(thread))) state.SkipWithError("persist failed");
  std::size_t reply_size = 0;
  for (auto _ : state) {
    const std::string reply = bridge.load_thread();
    reply_size = reply.size();
    benchmark::DoNotOptimize(reply);
  }
  if (reply_size < thread.size()) state.SkipWithError("load_thread answered a short reply");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(thread.size()));
}
BENCHMARK(BM_load_thread)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_render_card(benchmark::State& state) {
  json::Object map;
  const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    map.set(std::string(1, keys[i]), json::Value::string(std::string(2 + i % 3, 'a' + i % 26)));
  }
  const json::Value cipher_map = json::Value::object(std::move(map));
  for (auto _ : state) {
    benchmark::DoNotOptimize(vestrane::svg_renderer::render_cipher_map_svg(cipher_map));
  }
}
BENCHMARK(BM_render_card)->Unit(benchmark::kMicrosecond);

}  // namespace
