// The page's call surface as text: the document-start script and the reply
// scripts run in node against a stand-in channel, and the dialog filter.
#include "kit/page_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/bridge/dispatcher.h"
#include "app/json/json.h"

namespace {

namespace json = vestrane::json;
namespace kit = vestrane::kit;
using vestrane::bridge::Reply;

Reply ok(json::Value result) { return Reply{true, std::move(result), {}}; }
Reply failed(std::string failure) { return Reply{false, {}, std::move(failure)}; }

// Runs the script in node; its standard output, or nullopt without node.
std::optional<std::string> run_node(const std::string& script) {
  if (std::system("node --version >/dev/null 2>&1") != 0) return std::nullopt;
  const auto path = std::filesystem::temp_directory_path() /
                    ("vestrane-page-calls-" + std::to_string(::getpid()) + ".js");
  std::ofstream(path) << script;
  std::string output;
  if (FILE* pipe = ::popen(("node " + path.string() + " 2>&1").c_str(), "r")) {
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  return output;
}

// The page's world and the channel's world in one Node context: the call
// surface hands each message to the relay as a DOM event, and the relay to a
// channel whose postMessage() returns a promise of the host's answer.
std::string two_worlds(const std::string& post_message) {
  std::string script =
      "globalThis.window = globalThis;\n"
      "globalThis.document = new EventTarget();\n"
      "window.webkit = {messageHandlers: {vestrane: {postMessage: " +
      post_message + "}}};\n";
  script += kit::channel_relay_script();
  script += kit::page_api_script(kit::call_surface_names());
  return script;
}

std::string js_text(const std::string& text) {
  return json::write_compact(json::Value::string(text));
}

TEST(PageCalls, ScriptsKeepThePageContract) {
  std::string script =
      "const posted = [];\n"
      "const answers = {\n"
      "  encode_text: " +
      js_text(kit::reply_text(ok(json::Value::string("\xC3\xA9\xE2\x80\xA8</script>")))) +
      ",\n"
      "  save_json: " +
      js_text(kit::reply_text(ok(json::Value::boolean(true)))) +
      ",\n"
      "  generate_map: " +
      js_text(kit::reply_text(failed("generate_map takes 0 argument(s), got 1"))) + ",\n};\n";
  script += two_worlds(
      "(m) => { posted.push(m); const op = JSON.parse(m).op;"
      " return op in answers ? Promise.resolve(answers[op]) : new Promise(() => {}); }");
  script += R"JS(
const text = window.vestrane.encode_text('caf\u00e9', '{"A": "ab"}');
const flag = window.vestrane.save_json('{}');
const failing = window.vestrane.generate_map(1);
const stray = window.vestrane.load_thread();
)JS";
  script += R"JS(
// An answer for a call that nobody waits for settles nothing.
document.dispatchEvent(new CustomEvent('vestrane-reply', {detail: '99\n[true, false]'}));
(async () => {
  try { window.vestrane = {}; } catch (e) { /* refused */ }
  try { window.vestrane.encode_text = null; } catch (e) { /* refused */ }
  const replaced = typeof window.vestrane.encode_text;
  const out = {
    posted: posted.map((m) => JSON.parse(m)),
    ops: Object.keys(window.vestrane),
    text: await text,
    flag: await flag,
    failing: await failing.then(() => 'resolved', (e) => [e instanceof Error, e.message]),
    same: window.vestrane.encode_text === window.vestrane.encode_text,
    replaced,
  };
  let settled = false;
  stray.then(() => { settled = true; });
  await null;
  out.stray = settled;
  console.log(JSON.stringify(out));
})();
)JS";
  const auto output = run_node(script);
  if (!output) GTEST_SKIP() << "node is not installed";
  EXPECT_EQ(*output,
            R"({"posted":[{"id":1,"op":"encode_text","args":["café","{\"A\": \"ab\"}"]},)"
            R"({"id":2,"op":"save_json","args":["{}"]},{"id":3,"op":"generate_map","args":[1]},)"
            R"({"id":4,"op":"load_thread","args":[]}],)"
            R"("ops":["generate_map","encode_text","decode_text","save_svg","save_json",)"
            R"("persist_thread","load_thread","save_thread","load_json_file","last_thread_load",)"
            R"("load_dropped_file","last_save","view_settings","keep_view_settings",)"
            R"("close_window","zoom_page","show_data_folder"],)"
            R"("text":"é)"
            "\xE2\x80\xA8"
            R"(</script>","flag":true,)"
            R"("failing":[true,"generate_map takes 0 argument(s), got 1"],"same":true,)"
            R"("replaced":"function","stray":false})"
            "\n");
}

TEST(PageCalls, DirectRepliesSettleTheCalls) {
  std::string script =
      "const answers = {\n"
      "  encode_text: Promise.resolve(" +
      json::write_compact(
          json::Value::string(kit::reply_text(ok(json::Value::string("\xC3\xA9"))))) +
      "),\n"
      "  save_svg: Promise.resolve(" +
      json::write_compact(json::Value::string(kit::reply_text(ok(json::Value::boolean(false))))) +
      "),\n"
      "  generate_map: Promise.resolve(" +
      json::write_compact(json::Value::string(kit::reply_text(failed("bad \"map\"")))) +
      "),\n"
      "  load_thread: Promise.reject(new Error('the window has closed')),\n"
      "};\n";
  script += two_worlds("(m) => answers[JSON.parse(m).op]");
  script += R"JS(
const outcome = (p) => p.then((v) => ['resolved', v], (e) => ['rejected', e instanceof Error, e.message]);
(async () => {
  console.log(JSON.stringify([
    await outcome(window.vestrane.encode_text('x', '{}')),
    await outcome(window.vestrane.save_svg('{}')),
    await outcome(window.vestrane.generate_map()),
    await outcome(window.vestrane.load_thread()),
  ]));
})();
)JS";
  const auto output = run_node(script);
  if (!output) GTEST_SKIP() << "node is not installed";
  EXPECT_EQ(*output,
            R"([["resolved","é"],["resolved",false],["rejected",true,"bad \"map\""],)"
            R"(["rejected",true,"The call did not reach the program: the window has closed"]])"
            "\n");
  EXPECT_EQ(kit::reply_text(ok(json::Value::string("\xF0\x9F\x94\x91"))),
            R"([true, "\ud83d\udd11"])");
  EXPECT_EQ(kit::reply_text(failed("no")), R"([false, "no"])");
}

TEST(PageCalls, DialogFilterBecomesWxWildcard) {
  const struct {
    const char* filter;
    const char* wildcard;
  } cases[] = {
      {"JSON Files (*.json)", "JSON Files (*.json)|*.json"},
      {"SVG Files (*.svg)", "SVG Files (*.svg)|*.svg"},
      {"Text Files (*.txt)", "Text Files (*.txt)|*.txt"},
      {"Web Pages (*.htm *.html)", "Web Pages (*.htm *.html)|*.htm;*.html"},
      {"All Files", "All Files|*"},
      {"Odd ()", "Odd ()|*"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::wx_wildcard(c.filter), c.wildcard) << c.filter;
}

}  // namespace
