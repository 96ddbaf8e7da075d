// The settings file: what is read from it (anything damaged counts as
// missing), what is written, and the page's two operations over it.
#include "app/bridge/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bridge/bridge.h"
#include "tests/bridge/files/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace settings = vestrane::bridge::settings;
using settings::Settings;
using settings::ThreadKeeps;
using settings::WindowPlace;
using vestrane::bridge::Bridge;
using vestrane::json::Value;
using vestrane_test::read_bytes;
using vestrane_test::write_bytes;

// Each case pairs the file's text with what parse reads from it, the fields given in the order
// window, zoom percent, live output, thread keeps and language. Text that fails as a whole (empty,
// cut short, an array, led by a byte-order mark) reads as all missing. Otherwise each bad key is
// dropped alone: zoom 24 goes while live_output true stays, and a window with width 0 goes while
// zoom 50 stays. A window without "maximized" reads it as false.
TEST(SettingsText, KeepsWhatIsWellFormedAndDropsTheRest) {
  // A negative x is kept, so a window placed left of the screen is remembered as such.
  const WindowPlace place{-20, 30, 1000, 800, true};
  struct Case {
    std::string text;
    Settings read;
  };
  const std::vector<Case> cases = {
      {R"({"window": {"x": -20, "y": 30, "width": 1000, "height": 800, "maximized": true},
           "zoom_percent": 125, "live_output": false, "thread_keeps": "encoded"})",
       {place, 125, false, ThreadKeeps::kEncoded, std::nullopt}},
      {R"({"thread_keeps": "all"})",
       {std::nullopt, std::nullopt, std::nullopt, ThreadKeeps::kAll, std::nullopt}},
      {R"({"thread_keeps": "none"})", {}},
      {R"({"thread_keeps": true})", {}},
      {"", {}},
      {"{\"zoom_percent\": 125", {}},
      {"[125]", {}},
      {"\xEF\xBB\xBF{\"zoom_percent\": 125}", {}},
      {"{\"zoom_percent\": 1.25, \"live_output\": \"yes\"}", {}},
      {"{\"zoom_percent\": 401}", {}},
      {"{\"zoom_percent\": 24, \"live_output\": true}",
       {std::nullopt, std::nullopt, true, std::nullopt, std::nullopt}},
      {"{\"zoom_percent\": 99999999999999999999}", {}},
      {R"({"window": {"x": 1, "y": 2, "width": 0, "height": 800}, "zoom_percent": 50})",
       {std::nullopt, 50, std::nullopt, std::nullopt, std::nullopt}},
      {R"({"window": {"x": 1, "y": 2, "width": 900, "height": 800}})",
       {WindowPlace{1, 2, 900, 800, false}, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt}},
      {R"({"language": "sr-Latn-RS"})",
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "sr-Latn-RS"}},
      {R"({"language": ""})", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""}},
      {R"({"language": "de_DE"})", {}},
      {R"({"language": "de\u0000"})", {}},
      {R"({"language": 7})", {}},
      {R"({"language": "abcdefghij-abcdefghij-abcdefghij-abc"})", {}},
  };
  // The text is streamed into the failure message so a failing case names its input.
  for (const Case& c : cases) EXPECT_EQ(settings::parse(c.text), c.read) << c.text;
  // Round trip: every field set, written by text and parsed back, compares equal to what went in.
  const Settings all{place, 125, false, ThreadKeeps::kEncoded, "pt-BR"};
  EXPECT_EQ(settings::parse(settings::text(all)), all);
  // Even with nothing to remember the text ends in a newline.
  EXPECT_EQ(settings::text({}), "{}\n");
}

// Each test gets a fresh home with the bridge set up, and data_ is the .vestrane folder inside it.
class SettingsFile : public vestrane_test::TempHome {};

// The window is remembered through settings, the rest through the page's operation, and
// view_settings answers only the page's keys, never the window. Each keep adds its keys to what is
// already kept, so four one-key calls end with all four.
TEST_F(SettingsFile, ChangesAreWrittenPrivatelyAndReadAtTheNextStart) {
  const auto file = data_ / "settings.json";
  // A fresh home has no file yet, so everything is missing and the page sees an empty object.
  EXPECT_EQ(settings::remembered(), Settings{});
  EXPECT_EQ(Bridge().view_settings(), "{}");
  EXPECT_TRUE(settings::remember_window({10, 20, 900, 750, false}));
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"zoom_percent": 150})")));
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"live_output": false})")));
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"thread_keeps": "encoded"})")));
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"language": "de"})")));
  EXPECT_EQ(
      Bridge().view_settings(),
      R"({"zoom_percent": 150, "live_output": false, "thread_keeps": "encoded", "language": "de"})");
  // An empty language is kept as a value, not taken as removing the key.
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"language": ""})")));
  // The file is readable and writable by its owner only.
  EXPECT_EQ(vestrane_test::mode_of(file), 0600u);
  // The file holds the window first, then the page's keys, indented by two spaces and ending in a
  // newline.
  EXPECT_EQ(
      read_bytes(file),
      "{\n  \"window\": {\n    \"x\": 10,\n    \"y\": 20,\n    \"width\": 900,\n"
      "    \"height\": 750,\n    \"maximized\": false\n  },\n  \"zoom_percent\": 150,\n"
      "  \"live_output\": false,\n  \"thread_keeps\": \"encoded\",\n  \"language\": \"\"\n}\n");
  EXPECT_EQ(
      Bridge().view_settings(),
      R"({"zoom_percent": 150, "live_output": false, "thread_keeps": "encoded", "language": ""})");
  // Nothing new to remember: the file is not written again.
  write_bytes(file, R"({"zoom_percent": 150, "live_output": false})");
  // The bridge still holds zoom 150 from before, so this keep changes nothing it remembers and the
  // bytes written by hand stay; what is compared is the remembered settings, not the file.
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"zoom_percent": 150})")));
  EXPECT_EQ(read_bytes(file), R"({"zoom_percent": 150, "live_output": false})");
  // The next start (set-up again) reads the file.
  vestrane::bridge::setup();
  // Setting up again replaces the remembered settings with the two keys of the hand-written file.
  EXPECT_EQ(Bridge().view_settings(), R"({"zoom_percent": 150, "live_output": false})");
  // The hand-written file has no window, so none is remembered any more.
  EXPECT_EQ(settings::remembered().window, std::nullopt);
  // The operation takes only JSON text; an integer fails the call rather than answering false.
  EXPECT_THROW(Bridge().keep_view_settings(Value::integer(150)), vestrane::bridge::ArgumentError);
}

TEST_F(SettingsFile, ADamagedOrUnreadableFileGivesTheDefaults) {
  const auto file = data_ / "settings.json";
  // A cut-off object, bytes that are not UTF-8, and well-formed JSON that is not an object all
  // read as the defaults.
  for (const std::string damaged : {"{\"zoom_percent\": 1", "\xFF\xFE", "null"}) {
    write_bytes(file, damaged);
    vestrane::bridge::setup();
    EXPECT_EQ(settings::remembered(), Settings{}) << damaged;
  }
  fs::remove(file);
  // With a folder where the file belongs, set-up still succeeds with the defaults, and remembering
  // answers false instead of throwing.
  fs::create_directory(file);  // a folder where the file belongs
  vestrane::bridge::setup();
  EXPECT_EQ(settings::remembered(), Settings{});
  EXPECT_FALSE(settings::remember_window({0, 0, 900, 800, false}));
  fs::remove(file);
  // A damaged file is replaced whole by the next change.
  write_bytes(file, "not json");
  vestrane::bridge::setup();
  // The keep writes only what is remembered, so the parsed file holds zoom 80 and nothing of the
  // damaged text.
  EXPECT_TRUE(Bridge().keep_view_settings(Value::string(R"({"zoom_percent": 80})")));
  EXPECT_EQ(settings::parse(read_bytes(file)),
            (Settings{std::nullopt, 80, std::nullopt, std::nullopt, std::nullopt}));
}

}  // namespace
