// The page's call surface as text: the reply to a call, the dialog filter and
// the dialogs' words in the page's language.
// (The scripts that make the call surface: engine_policy_test.cpp.)
#include "kit/page_calls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/bridge/dispatcher.h"
#include "app/json/json.h"

namespace {

namespace json = vestrane::json;
namespace kit = vestrane::kit;
using vestrane::bridge::Reply;

// Reply is built as success flag, result and failure text; these helpers leave the unused part at
// its empty value.
Reply ok(json::Value result) { return Reply{true, std::move(result), {}}; }
Reply failed(std::string failure) { return Reply{false, {}, std::move(failure)}; }

TEST(PageCalls, ReplyTextIsAsciiJson) {
  EXPECT_EQ(kit::reply_text(ok(json::Value::string("\xF0\x9F\x94\x91"))),
            R"([true, "\ud83d\udd11"])");
  EXPECT_EQ(kit::reply_text(ok(json::Value::boolean(false))), "[true, false]");
  EXPECT_EQ(kit::reply_text(failed("no")), R"([false, "no"])");
}

// The words before the parentheses stay as the description; the patterns inside them follow a |
// and are joined by ;, and with no parentheses or empty ones the pattern is *.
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

// The dialog_texts argument: one object of strings, bounded; anything else is
// refused whole.
TEST(PageCalls, DialogTextsArgumentIsAnObjectOfBoundedStrings) {
  // long_text is one byte over the limit; the loop runs from 0 to DIALOG_TEXTS_MAX inclusive, so
  // many has one key too many, for a limit of 2 the keys "0", "1" and "2".
  const std::string long_text(kit::DIALOG_TEXT_MAX_BYTES + 1, 'x');
  std::string many = "{";
  for (std::size_t i = 0; i <= kit::DIALOG_TEXTS_MAX; ++i) {
    many += (i == 0 ? "\"" : ", \"") + std::to_string(i) + "\": \"t\"";
  }
  many += "}";
  const struct {
    std::string args;
    std::optional<kit::DialogTexts> texts;
  } cases[] = {
      {R"([{"Load map file": "Kartendatei laden", "Text Files": "Textdateien"}])",
       kit::DialogTexts{{"Load map file", "Kartendatei laden"}, {"Text Files", "Textdateien"}}},
      {"[{}]", kit::DialogTexts{}},
      {R"([{"Export thread": ""}])", kit::DialogTexts{{"Export thread", ""}}},
      {"[]", std::nullopt},
      {R"([{}, {}])", std::nullopt},
      {R"(["Load map file"])", std::nullopt},
      {R"([[["Load map file", "Kartendatei laden"]]])", std::nullopt},
      {R"([{"Load map file": 1}])", std::nullopt},
      {R"([{"Load map file": null}])", std::nullopt},
      {R"([{"Load map file": {"de": "Kartendatei laden"}}])", std::nullopt},
      {R"([{"Load map file": ")" + long_text + R"("}])", std::nullopt},
      {R"([{")" + long_text + R"(": "t"}])", std::nullopt},
      {"[" + many + "]", std::nullopt},
  };
  // Only the first 80 characters are printed, so the long cases stay readable in a failure.
  for (const auto& c : cases) {
    const json::Value args = json::parse(c.args);
    EXPECT_EQ(kit::read_dialog_texts(args.as_array()), c.texts) << c.args.substr(0, 80);
  }
}

// The title and the filter's description are looked up; the pattern stays,
// and a text without a (non-empty) translation stays English.
TEST(PageCalls, DialogInThePageLanguage) {
  using vestrane::bridge::FileDialog;
  // Export thread maps to an empty text, which counts as no translation.
  const kit::DialogTexts german{{"Load map file", "Kartendatei laden"},
                                {"JSON Files", "JSON-Dateien"},
                                {"Text Files", "Textdateien"},
                                {"Export thread", ""}};
  const struct {
    const char* title;
    const char* filter;
    const char* shown_title;
    const char* shown_filter;
  } cases[] = {
      {"Load map file", "JSON Files (*.json)", "Kartendatei laden", "JSON-Dateien (*.json)"},
      {"Export thread", "Text Files (*.txt)", "Export thread", "Textdateien (*.txt)"},
      {"Save map card", "SVG Files (*.svg)", "Save map card", "SVG Files (*.svg)"},
      {"Load map file", "Text Files", "Kartendatei laden", "Textdateien"},
      {"", "", "", ""},
  };
  // The pattern in parentheses is kept and only the words before it are looked up; an empty table
  // leaves the title as asked, and the suggested name never changes.
  for (const auto& c : cases) {
    const FileDialog asked{FileDialog::Kind::kSave, c.title, c.filter, "map.json"};
    const FileDialog shown = kit::in_page_language(asked, german);
    EXPECT_EQ(shown.title, c.shown_title) << c.title;
    EXPECT_EQ(shown.filter, c.shown_filter) << c.filter;
    EXPECT_EQ(shown.suggested_name, asked.suggested_name);
    EXPECT_EQ(kit::in_page_language(asked, {}).title, c.title);
  }
}

}  // namespace
