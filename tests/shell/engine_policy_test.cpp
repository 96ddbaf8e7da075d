// The engine policy: the page's address, the origin check, the files served
// out of the page's folder, what is refused and the WebView2 wire texts,
// against a page folder with a non-ASCII name; and the injected scripts,
// run in node by engine_scripts.test.js.
#include "kit/engine_policy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/json/json.h"
#include "kit/page_calls.h"

namespace {

namespace fs = std::filesystem;
namespace json = vestrane::json;
namespace kit = vestrane::kit;
using kit::Request;

// "خريطة é.html", its folder "ui é ف", and its address-escaped name.
const std::string PAGE_NAME = "\xD8\xAE\xD8\xB1\xD9\x8A\xD8\xB7\xD8\xA9 \xC3\xA9.html";
// The page name's address form: each UTF-8 byte as upper-case %XX and the space as %20; the
// address checks below compare against this exact spelling.
const std::string ESCAPED_PAGE_NAME = "%D8%AE%D8%B1%D9%8A%D8%B7%D8%A9%20%C3%A9.html";
// The folder name holds a space and non-ASCII bytes, so every path, file URL and address below has
// to escape or decode them correctly.
const std::string FOLDER_NAME = "ui \xC3\xA9 \xD9\x81";

// Makes any missing parent folders first, so a nested file such as sub/x.css takes one call;
// binary mode writes the bytes unchanged.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A page folder beside a file that is not the page's, and a link to it.
class EnginePolicyTest : public testing::Test {
 protected:
  // root_ is named by the process id so separate test runs do not collide; folder_ starts from the
  // canonical temp folder because the policy's folder() is compared with it, while root_ is kept
  // as given for writing and removal.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vestrane-policy-" + std::to_string(::getpid()));
    folder_ = fs::canonical(fs::temp_directory_path()) / root_.filename() /
              kit::path_from_utf8(FOLDER_NAME);
    write(folder_ / kit::path_from_utf8(PAGE_NAME), "<!doctype html>");
    write(folder_ / "app.js", "1;");
    write(folder_ / "sub" / "x.css", "");
    write(folder_ / kit::path_from_utf8("\xC3\xA9 \xD9\x81.svg"), "<svg/>");
    write(folder_ / "notes.txt", "");
    // secret.js lies in root_, one level above the page folder, as the target of the escape cases
    // below.
    write(root_ / "secret.js", "2;");
    // out.js sits inside the folder but links to secret.js, so serving has to look at where a file
    // really lies, not only at its name.
    fs::create_symlink(root_ / "secret.js", folder_ / "out.js");
  }
  // Removes the folder, the outside file and the link together.
  void TearDown() override { fs::remove_all(root_); }

  std::string page_path() const { return kit::utf8_of(folder_ / kit::path_from_utf8(PAGE_NAME)); }

  fs::path root_;
  fs::path folder_;
};

// Three spellings of one page (the plain path, a file URL with its folder escaped, and a path
// through sub/..) must give the same folder, file and address; the address holds only the origin
// and the escaped page name, never the folder.
TEST_F(EnginePolicyTest, PageFolderAndAddress) {
  const std::string file_url = "file://" + kit::utf8_of(folder_.parent_path()) +
                               "/ui%20%C3%A9%20%D9%81/" + ESCAPED_PAGE_NAME;
  // sub/.. leads back to folder_, so served() has to resolve dot segments before it takes the
  // page's folder.
  const std::string dotted = kit::utf8_of(folder_ / "sub" / "..") + "/" + PAGE_NAME;
  for (const std::string& page : {page_path(), file_url, dotted}) {
    const auto policy = kit::EnginePolicy::served(page, kit::WEBKIT_ORIGIN);
    EXPECT_EQ(policy.folder(), folder_) << page;
    EXPECT_EQ(policy.file(), folder_ / kit::path_from_utf8(PAGE_NAME)) << page;
    EXPECT_EQ(policy.address(), "vestrane://app/" + ESCAPED_PAGE_NAME) << page;
  }
  // The same page under the WebView2 origin gets an https address.
  EXPECT_EQ(kit::EnginePolicy::served(page_path(), kit::WEBVIEW2_ORIGIN).address(),
            "https://vestrane.example/" + ESCAPED_PAGE_NAME);
  // A file_url policy's address is the page's own file URL, escaped as file_url above.
  EXPECT_EQ(kit::EnginePolicy::file_url(page_path()).address(), file_url);
}

// is_page matches the exact address, with a fragment allowed; a query, a trailing slash, another
// file, host, scheme or origin is not the page. For a file URL page, the host localhost counts as
// no host and lower-case escapes decode to the same path, but an escaped slash is not a separator.
TEST_F(EnginePolicyTest, OnlyThePageItselfIsThePage) {
  const auto served = kit::EnginePolicy::served(page_path(), kit::WEBVIEW2_ORIGIN);
  const std::string page = served.address();
  const auto file = kit::EnginePolicy::file_url(page_path());
  const std::string file_page = file.address();
  const std::string file_path = kit::utf8_of(folder_.parent_path());
  // Each case holds a reference to one of the two policies above, which outlive the array.
  const struct {
    const kit::EnginePolicy& policy;
    std::string address;
    bool is_page;
  } cases[] = {
      {served, page, true},
      {served, page + "#thread", true},
      {served, page + "?x=1", false},
      {served, page + "/", false},
      {served, "https://vestrane.example/app.js", false},
      {served, "https://other.example/" + ESCAPED_PAGE_NAME, false},
      {served, "vestrane://app/" + ESCAPED_PAGE_NAME, false},
      {served, file_page, false},
      {served, "", false},
      {file, file_page, true},
      {file, file_page + "#x", true},
      {file, "file://localhost" + file_page.substr(7), true},
      // The same path, escaped otherwise.
      {file, "file://" + file_path + "/ui%20%c3%a9%20%d9%81/" + ESCAPED_PAGE_NAME, true},
      {file, file_page + "?x", false},
      {file, "file://elsewhere" + file_page.substr(7), false},
      {file, "file://" + file_path + "/ui%20%C3%A9%20%D9%81%2F" + ESCAPED_PAGE_NAME, false},
      {file, "file://" + file_path + "/ui%20%C3%A9%20%D9%81/app.js", false},
      {file, page, false},
  };
  // In every case the page check and a top-level navigation agree, while frame navigations, new
  // windows and downloads are refused even for the page itself.
  for (const auto& c : cases) {
    EXPECT_EQ(c.policy.is_page(c.address), c.is_page) << c.address;
    // Only the view's own navigation to the page goes ahead.
    EXPECT_EQ(c.policy.allows(Request::kNavigation, c.address), c.is_page) << c.address;
    for (const Request refused :
         {Request::kFrameNavigation, Request::kNewWindow, Request::kDownload}) {
      EXPECT_FALSE(c.policy.allows(refused, c.address)) << c.address;
    }
  }
}

TEST_F(EnginePolicyTest, ServesOnlyThePagesOwnFiles) {
  const auto policy = kit::EnginePolicy::served(page_path(), kit::WEBKIT_ORIGIN);
  // The address with a raw NUL is built with its length, 15 + 6 + 1 + 5 = 27 bytes, since a plain
  // C string would end at the NUL.
  const struct {
    std::string address;
    std::optional<fs::path> file;
    std::string type;
  } cases[] = {
      {"vestrane://app/" + ESCAPED_PAGE_NAME, folder_ / kit::path_from_utf8(PAGE_NAME),
       "text/html"},
      {"vestrane://app/app.js", folder_ / "app.js", "text/javascript"},
      {"vestrane://app/app.js?v=2#top", folder_ / "app.js", "text/javascript"},
      {"vestrane://app/sub/x.css", folder_ / "sub" / "x.css", "text/css"},
      {"vestrane://app/%C3%A9%20%D9%81.svg", folder_ / kit::path_from_utf8("\xC3\xA9 \xD9\x81.svg"),
       "image/svg+xml"},
      {"vestrane://app/../secret.js", std::nullopt, ""},
      {"vestrane://app/%2E%2E/secret.js", std::nullopt, ""},
      {"vestrane://app/sub/../app.js", std::nullopt, ""},
      {"vestrane://app/./app.js", std::nullopt, ""},
      {"vestrane://app//app.js", std::nullopt, ""},
      {"vestrane://app/sub%2Fx.css", std::nullopt, ""},
      {"vestrane://app/sub%2fx.css", std::nullopt, ""},
      {"vestrane://app/sub%5Cx.css", std::nullopt, ""},
      {"vestrane://app/app.js%00.html", std::nullopt, ""},
      {std::string("vestrane://app/app.js\0.html", 27), std::nullopt, ""},
      {"vestrane://app/app.js%zz", std::nullopt, ""},
      {"vestrane://app/app.js%2", std::nullopt, ""},
      {"vestrane://app/out.js", std::nullopt, ""},  // a link out of the folder
      {"vestrane://app/notes.txt", std::nullopt, ""},
      {"vestrane://app/sub", std::nullopt, ""},
      {"vestrane://app/", std::nullopt, ""},
      {"vestrane://app/missing.js", std::nullopt, ""},
      {"vestrane://other/app.js", std::nullopt, ""},
      {"https://vestrane.example/app.js", std::nullopt, ""},
      {"file://" + kit::utf8_of(folder_ / "app.js"), std::nullopt, ""},
  };
  // ASSERT stops at a mismatch in presence, so an absent result is never dereferenced below.
  for (const auto& c : cases) {
    const auto served = policy.served_file(c.address);
    ASSERT_EQ(served.has_value(), c.file.has_value()) << c.address;
    if (!served) continue;
    EXPECT_EQ(served->path, *c.file) << c.address;
    EXPECT_EQ(served->content_type, c.type) << c.address;
  }
  // A file: URL page serves nothing itself.
  EXPECT_FALSE(kit::EnginePolicy::file_url(page_path()).served_file("vestrane://app/app.js"));
}

// With false first the reply is the own-page refusal whatever the second argument is, so that
// check wins; the not-a-text reply comes only with true then false, and true, true gives no
// refusal at all.
TEST(EnginePolicy, RefusedCallsGetOneReply) {
  const std::string elsewhere = R"([false, "Only the program's own page may call it."])";
  EXPECT_EQ(kit::refused_call(false, true), elsewhere);
  EXPECT_EQ(kit::refused_call(false, false), elsewhere);
  EXPECT_EQ(kit::refused_call(true, false),
            R"([false, "The program could not read this call: it is not a text."])");
  EXPECT_EQ(kit::refused_call(true, true), std::nullopt);
}

// A posted call is four newline-separated parts: the channel name, a 32-character lower-case hex
// token, a decimal id and the message; splitting stops after the third newline, so the message
// keeps its own newlines. The answer drops the channel name and returns token and id before the
// reply.
TEST(EnginePolicy, WebView2WireTexts) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  const auto call = kit::read_webview2_call("vestrane\n" + token + "\n12\n{\"a\": \"x\ny\"}");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->token, token);
  EXPECT_EQ(call->id, "12");
  EXPECT_EQ(call->message, "{\"a\": \"x\ny\"}");
  EXPECT_EQ(kit::webview2_answer(*call, "[true, 1]"), token + "\n12\n[true, 1]");

  // Each text breaks one rule and is refused whole; an id of 17 digits is already too long.
  for (const std::string& posted : std::vector<std::string>{
           "probe\n" + token + "\n1\n{}",                        // a test channel's
           "vestrane\n1\n{}",                                    // no token
           "vestrane\n0123456789ABCDEF0123456789ABCDEF\n1\n{}",  // not lower-case hex
           "vestrane\n" + token.substr(1) + "\n1\n{}",           // too short
           "vestrane\n" + token + "\n1a\n{}",                    // not an id
           "vestrane\n" + token + "\n\n{}",                      // no id
           "vestrane\n" + token + "\n12345678901234567\n{}",     // too long an id
           "vestrane\n" + token + "\n1",                         // no message line
       }) {
    EXPECT_FALSE(kit::read_webview2_call(posted)) << posted;
  }
}

// Runs the command; its exit status and its output.
std::pair<int, std::string> run(const std::string& command) {
  std::string output;
  // stderr is joined to stdout so node's failure text shows in the test's message.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  // fgets takes at most 4095 bytes at a time plus its terminator, so a long line arrives in pieces
  // that are simply appended.
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  const int status = ::pclose(pipe);
  // -1 covers a failed popen and a child that did not exit normally, such as one ended by a
  // signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Skips when node cannot be run; otherwise writes each generated script and a table of reply texts
// into a folder whose path reaches the node tests through VESTRANE_ENGINE_SCRIPTS.
TEST(EnginePolicy, InjectedScriptsPassTheirNodeTests) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const fs::path folder =
      fs::temp_directory_path() / ("vestrane-engine-scripts-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Wraps a reply's text as a JSON string, so replies.json maps each name to the exact text a page
  // would receive; a failure takes its message from the value's string.
  const auto reply = [](bool ok, json::Value value) {
    return json::Value::string(
        kit::reply_text(ok ? vestrane::bridge::Reply{true, value, {}}
                           : vestrane::bridge::Reply{false, {}, std::string(value.as_string())}));
  };
  json::Object replies;
  // The value mixes non-ASCII bytes with a closing script tag, text that has to survive being
  // embedded in a script.
  replies.set("text", reply(true, json::Value::string("\xC3\xA9\xE2\x80\xA8</script>")));
  replies.set("flag", reply(true, json::Value::boolean(true)));
  replies.set("failed",
              reply(false, json::Value::string("generate_map takes 0 argument(s), got 1")));
  write(folder / "replies.json", json::write_compact(json::Value::object(std::move(replies))));
  write(folder / "channel_world.js", kit::channel_world_script());
  write(folder / "page_world.js", kit::page_world_script(true));
  write(folder / "page_world_no_select.js", kit::page_world_script(false));
  write(folder / "webview2.js", kit::webview2_document_script(true));
  write(folder / "webview2_no_select.js", kit::webview2_document_script(false));
  // The dropped names carry quotes, a closing script tag, non-ASCII bytes, a backslash with a
  // newline and template-literal characters, each of which must reach the page unchanged.
  write(folder / "drop.js", kit::drop_announcement_script({
                                "it's \"a\".json",
                                "</script><script>x()</script>.json",
                                "line\xE2\x80\xA8sep\xE2\x80\xA9.json",
                                "\xD8\xAE\xD8\xB1\xD9\x8A\xD8\xB7\xD8\xA9.json",
                                "back\\slash\n.json",
                                "${x}`.json",
                            }));
  // The folder path is single-quoted for the shell; the source folder comes from a macro joined to
  // the literal at compile time.
  const auto [status, output] =
      run("VESTRANE_ENGINE_SCRIPTS='" + folder.string() +
          "' node --test '" VESTRANE_TEST_SOURCE_DIR "/tests/shell/engine_scripts.test.js'");
  // The folder is removed before the check, so a failing run leaves nothing behind.
  fs::remove_all(folder);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
