// The page's call surface as text: the reply to a call and the dialog filter.
// (The scripts that make the call surface: engine_policy_test.cpp.)
#include "kit/page_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "app/bridge/dispatcher.h"
#include "app/json/json.h"

namespace {

namespace json = vestrane::json;
namespace kit = vestrane::kit;
using vestrane::bridge::Reply;

Reply ok(json::Value result) { return Reply{true, std::move(result), {}}; }
Reply failed(std::string failure) { return Reply{false, {}, std::move(failure)}; }

TEST(PageCalls, ReplyTextIsAsciiJson) {
  EXPECT_EQ(kit::reply_text(ok(json::Value::string("\xF0\x9F\x94\x91"))),
            R"([true, "\ud83d\udd11"])");
  EXPECT_EQ(kit::reply_text(ok(json::Value::boolean(false))), "[true, false]");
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
