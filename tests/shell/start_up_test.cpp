// Start-up with a fake kit: the start settings table, the page address, the
// resource directory in its three cases, the packaged check, the macOS icon
// callback and the order of set-up and window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "kit/appkit_icon.h"
#include "kit/kit.h"
#include "kit/platform.h"
#include "main.h"

namespace fs = std::filesystem;
using vestrane::_file_url;
using vestrane::_resolve_base_dir;
using vestrane::_set_mac_icon;
using vestrane::run_app;
namespace kit = vestrane::kit;

// The AppKit layer as the test scripts it: records each call, then fails in
// the way chosen (or not at all).
namespace {
// Shared between the AppKit function below and the tests; TearDown clears both so one test's
// failure mode does not reach the next.
std::function<void()> appkit_failure;
std::vector<std::string> appkit_calls;
}  // namespace

// Defined in this test program, so each call _set_mac_icon makes is recorded with its path and
// then throws whatever appkit_failure throws.
void vestrane::kit::set_application_icon(const std::string& icon_path) {
  appkit_calls.push_back(icon_path);
  if (appkit_failure) appkit_failure();
}

namespace {

// Records each call in events, in order, and keeps what create_window and start were given; host
// holds the bridge's address, which is only compared with null after run_app returns.
class FakeKit : public kit::Kit {
 public:
  std::vector<std::string> events;
  std::optional<kit::WindowSettings> settings;
  const vestrane::bridge::Bridge* host = nullptr;
  std::optional<kit::StartMode> mode;
  std::optional<bool> debug;
  std::vector<std::string> failures;
  std::function<void()> on_create;

  // on_create runs inside create_window, letting a test change files between the window and start.
  void create_window(const kit::WindowSettings& s, const vestrane::bridge::Bridge& h) override {
    events.push_back("create_window");
    settings = s;
    host = &h;
    if (on_create) on_create();
  }
  void start(const kit::StartMode& m, bool d) override {
    events.push_back("start");
    mode = m;
    debug = d;
  }
  void show_startup_failure(const std::string& message) noexcept override {
    events.push_back("failure");
    failures.push_back(message);
  }
};

// The default text "x" gives each icon or marker file some content.
void write_file(const fs::path& path, const std::string& text = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A temporary HOME and a resource folder for each test.
class StartUp : public ::testing::Test {
 protected:
  // root_ carries the test's name as well as the process id, so tests in one process get separate
  // folders; HOME points into root_ so the data folder is made there, and the old value is
  // restored in TearDown.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("vestrane-shell-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that ended early.
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    resources_ = root_ / "resources";
    fs::create_directories(resources_);
  }
  void TearDown() override {
    if (saved_home_) ::setenv("HOME", saved_home_->c_str(), 1);
    fs::remove_all(root_);
    appkit_failure = nullptr;
    appkit_calls.clear();
  }
  // A packaged platform with the given system name whose resource_dir is resources_, which run_app
  // takes as given.
  kit::Platform packaged(const std::string& os) const {
    kit::Platform platform;
    platform.os_name = os;
    platform.executable = root_ / "bin" / "vestrane";
    platform.packaged = true;
    platform.resource_dir = resources_;
    return platform;
  }

  fs::path root_;
  fs::path resources_;
  std::optional<std::string> saved_home_;
};

// The .icns is looked at only on Darwin and the .ico only elsewhere; on Darwin with an .icns the
// start mode is a callback to _set_mac_icon with the .icns path, and every other row gets an icon
// setting, empty when its file is missing.
TEST_F(StartUp, StartSettingsTable) {
  struct Row {
    const char* os;
    bool icns;
    bool ico;
    bool expect_callback;
    const char* expect_icon;  // under the resource folder; nullptr: no icon
  };
  const Row rows[] = {
      {"Darwin", true, true, true, nullptr},
      {"Darwin", false, true, false, nullptr},  // the .ico is never used on macOS
      {"Linux", true, true, false, "assets/vestrane.ico"},
      {"Linux", true, false, false, nullptr},  // nor the .icns elsewhere
      {"Windows", false, true, false, "assets/vestrane.ico"},
      {"Windows", false, false, false, nullptr},
      {"FreeBSD", false, true, false, "assets/vestrane.ico"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.os) + (row.icns ? " icns" : "") + (row.ico ? " ico" : ""));
    // The assets are cleared for each row so an earlier row's icons do not carry over.
    fs::remove_all(resources_ / "assets");
    if (row.icns) write_file(resources_ / "assets" / "vestrane.icns");
    if (row.ico) write_file(resources_ / "assets" / "vestrane.ico");
    FakeKit fake;
    ASSERT_EQ(run_app(packaged(row.os), fake), 0);
    EXPECT_EQ(fake.events, (std::vector<std::string>{"create_window", "start"}));
    EXPECT_EQ(fake.debug, false);
    ASSERT_TRUE(fake.mode.has_value());
    if (row.expect_callback) {
      // get_if gives null when the mode holds the other alternative, so the ASSERT fails instead
      // of reading it.
      const auto* callback = std::get_if<kit::StartCallback>(&*fake.mode);
      ASSERT_NE(callback, nullptr);
      EXPECT_EQ(callback->function, &_set_mac_icon);
      EXPECT_EQ(callback->argument, (resources_ / "assets" / "vestrane.icns").string());
    } else {
      const auto* icon = std::get_if<kit::IconSetting>(&*fake.mode);
      ASSERT_NE(icon, nullptr);
      if (row.expect_icon == nullptr) {
        EXPECT_EQ(icon->icon_path, std::nullopt);
      } else {
        EXPECT_EQ(icon->icon_path, (resources_ / row.expect_icon).string());
      }
    }
  }
}

// On Linux the page is the plain path under the resource folder; ui/index.html was never written,
// so run_app does not check that it exists.
TEST_F(StartUp, WindowSettingsAndPageAddress) {
  FakeKit fake;
  ASSERT_EQ(run_app(packaged("Linux"), fake), 0);
  ASSERT_TRUE(fake.settings.has_value());
  const kit::WindowSettings& s = *fake.settings;
  EXPECT_EQ(s.title, "Vestrane Desktop");
  EXPECT_EQ(s.page, (resources_ / "ui" / "index.html").string());  // the plain path, unchecked
  EXPECT_EQ(s.width, 960);
  EXPECT_EQ(s.height, 900);
  EXPECT_EQ(s.min_width, 800);
  EXPECT_EQ(s.min_height, 700);
  EXPECT_TRUE(s.resizable);
  EXPECT_TRUE(s.text_select);
  EXPECT_NE(fake.host, nullptr);
}

// On Darwin the page is a file URL: the resource folder's spaces become %20 and its non-ASCII
// bytes %XX.
TEST_F(StartUp, MacPageAddressIsAPercentEscapedFileUrl) {
  resources_ = root_ / "My Apps" / "Vestrane é";
  fs::create_directories(resources_);
  FakeKit fake;
  ASSERT_EQ(run_app(packaged("Darwin"), fake), 0);
  EXPECT_EQ(fake.settings->page,
            "file://" + root_.string() + "/My%20Apps/Vestrane%20%C3%A9/ui/index.html");
}

TEST(FileUrl, EscapesEveryByteButTheUnreservedAndSlash) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/a b/index.html", "file:///a%20b/index.html"},
      {"/caf\xC3\xA9", "file:///caf%C3%A9"},
      {"/AZaz09-._~/x", "file:///AZaz09-._~/x"},
      {"/%#?&+=:@!$'()*,;[]", "file:///%25%23%3F%26%2B%3D%3A%40%21%24%27%28%29%2A%2C%3B%5B%5D"},
      {"/\xF0\x9F\x94\x91", "file:///%F0%9F%94%91"},
  };
  for (const auto& c : cases) EXPECT_EQ(_file_url(c.path), c.url) << c.path;
}

// A resource folder named by the platform is returned as given, without removing ./ or //.
TEST(ResolveBaseDir, PackageThatNamesItsFolderIsTakenUnchanged) {
  kit::Platform platform;
  platform.os_name = "Linux";
  platform.executable = "/usr/bin/vestrane";
  platform.packaged = true;
  platform.resource_dir = "/opt/vestrane/./share//vestrane";
  EXPECT_EQ(_resolve_base_dir(platform).string(), "/opt/vestrane/./share//vestrane");
}

// Resources is found by going up from the executable's folder, Contents/MacOS/Vestrane giving
// Contents/Resources, with ./ and // removed by text alone; MacOS links to elsewhere, so following
// the link would land in another folder.
TEST(ResolveBaseDir, MacBundleGivesContentsResourcesLexically) {
  const fs::path root =
      fs::temp_directory_path() / ("vestrane-bundle-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Contents/MacOS is a link to a folder elsewhere: the link is not followed.
  fs::create_directories(root / "elsewhere");
  fs::create_directories(root / "Vestrane.app" / "Contents");
  fs::create_directory_symlink(root / "elsewhere", root / "Vestrane.app" / "Contents" / "MacOS");
  const struct {
    fs::path executable;
    fs::path expected;
  } cases[] = {
      {root / "Vestrane.app/Contents/MacOS/Vestrane", root / "Vestrane.app/Contents/Resources"},
      {root / "Vestrane.app/./Contents//MacOS/Vestrane", root / "Vestrane.app/Contents/Resources"},
      {"/Applications/Vestrane Desktop.app/Contents/MacOS/vestrane",
       "/Applications/Vestrane Desktop.app/Contents/Resources"},
  };
  for (const auto& c : cases) {
    kit::Platform platform;
    platform.os_name = "Darwin";
    platform.executable = c.executable;
    platform.packaged = true;
    EXPECT_EQ(_resolve_base_dir(platform), c.expected) << c.executable;
  }
  fs::remove_all(root);
}

// Unpackaged, the start file's folder is the base: a relative start file is made absolute against
// the working folder and normalised, so in working folder W, src/../vestrane/./main.cpp gives
// W/vestrane.
TEST(ResolveBaseDir, SourceTreeIsTheStartFilesFolderWhateverTheWorkingFolder) {
  kit::Platform platform;
  platform.os_name = "Linux";
  platform.executable = "/somewhere/build/vestrane";
  const fs::path saved = fs::current_path();
  const fs::path cwd = fs::temp_directory_path();
  fs::current_path(cwd);
  EXPECT_EQ(_resolve_base_dir(platform, "/src/vestrane/main.cpp"), "/src/vestrane");
  EXPECT_EQ(_resolve_base_dir(platform, "src/../vestrane/./main.cpp"),
            (fs::absolute(cwd) / "vestrane").lexically_normal());
  // This test program runs unpackaged from the build folder, whose marker
  // names the top of this source tree.
  EXPECT_EQ(fs::canonical(_resolve_base_dir()), fs::canonical(VESTRANE_TEST_SOURCE_DIR));
  EXPECT_TRUE(fs::is_regular_file(_resolve_base_dir() / "main.cpp"));
  // EXPECT failures do not return early, so the working folder is restored even when a check
  // fails.
  fs::current_path(saved);
}

// vestrane.source beside the executable names the start file on its first line, with a trailing \n
// or \r\n dropped, and the base is that file's folder; with no marker, an empty one or an empty
// first line, the base is the executable's own folder.
TEST(ResolveBaseDir, SourceTreeIsNamedByTheMarkerBesideTheExecutable) {
  const fs::path root = fs::temp_directory_path() / ("vestrane-marker-" + std::to_string(getpid()));
  fs::create_directories(root / "build");
  kit::Platform platform;
  platform.os_name = "Linux";
  platform.executable = root / "build" / "vestrane";
  struct Case {
    std::optional<std::string> marker;  // nullopt: no marker file
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"/src/tree \xc3\xa9/main.cpp\n", "/src/tree \xc3\xa9"},
      {"/src/crlf/main.cpp\r\nsecond line\n", "/src/crlf"},
      {"/src/no-newline/main.cpp", "/src/no-newline"},
      // Without a usable marker the program looks beside itself, never in
      // a folder remembered from the build.
      {std::nullopt, root / "build"},
      {"", root / "build"},
      {"\n/src/late/main.cpp\n", root / "build"},
  };
  for (const Case& c : cases) {
    // The marker is removed before each case so the no-marker case really has none.
    fs::remove(root / "build" / "vestrane.source");
    if (c.marker) std::ofstream(root / "build" / "vestrane.source", std::ios::binary) << *c.marker;
    EXPECT_EQ(_resolve_base_dir(platform), c.expected) << c.marker.value_or("(none)");
  }
  fs::remove_all(root);
}

// On Linux packaging is told by the marker in <prefix>/share/vestrane, prefix being two levels
// above the executable, and that folder becomes resource_dir; on Windows by a marker beside the
// executable; on Darwin by an executable inside Contents/MacOS, with no marker and no
// resource_dir, a MacOS folder alone not being enough.
TEST_F(StartUp, PackagedIsToldByTheInstallTree) {
  // Linux: <prefix>/bin/vestrane with the marker in <prefix>/share/vestrane.
  const fs::path prefix = root_ / "usr";
  const fs::path exe = prefix / "bin" / "vestrane";
  kit::Platform plain = kit::describe_platform("Linux", exe);
  EXPECT_FALSE(plain.packaged);
  EXPECT_EQ(plain.resource_dir, std::nullopt);
  write_file(prefix / "share" / "vestrane" / kit::PACKAGED_MARKER);
  kit::Platform installed = kit::describe_platform("Linux", exe);
  EXPECT_TRUE(installed.packaged);
  EXPECT_EQ(installed.resource_dir, prefix / "share" / "vestrane");
  EXPECT_EQ(installed.executable, exe);

  // Windows: the marker beside the executable, which names its own folder.
  const fs::path win = root_ / "Vestrane";
  EXPECT_FALSE(kit::describe_platform("Windows", win / "vestrane.exe").packaged);
  write_file(win / kit::PACKAGED_MARKER);
  kit::Platform windows = kit::describe_platform("Windows", win / "vestrane.exe");
  EXPECT_TRUE(windows.packaged);
  EXPECT_EQ(windows.resource_dir, win);

  // macOS: an executable in <bundle>/Contents/MacOS; the bundle names no folder.
  kit::Platform bundle = kit::describe_platform("Darwin", "/Applications/V.app/Contents/MacOS/v");
  EXPECT_TRUE(bundle.packaged);
  EXPECT_EQ(bundle.resource_dir, std::nullopt);
  EXPECT_FALSE(kit::describe_platform("Darwin", "/Users/me/build/vestrane").packaged);
  EXPECT_FALSE(kit::describe_platform("Darwin", "/Users/me/MacOS/vestrane").packaged);

  // The running test program is not packaged and knows its system.
  kit::Platform current = kit::current_platform();
  // These checks expect the test program to be built as shell_test and run on Linux.
  EXPECT_EQ(current.os_name, "Linux");
  EXPECT_FALSE(current.packaged);
  EXPECT_EQ(current.executable.filename(), "shell_test");
}

TEST_F(StartUp, IconIsTestedAgainWhenTheKitStarts) {
  FakeKit appears;
  appears.on_create = [&] { write_file(resources_ / "assets" / "vestrane.ico"); };
  ASSERT_EQ(run_app(packaged("Linux"), appears), 0);
  EXPECT_EQ(std::get<kit::IconSetting>(*appears.mode).icon_path,
            (resources_ / "assets" / "vestrane.ico").string());

  FakeKit vanishes;
  vanishes.on_create = [&] { fs::remove(resources_ / "assets" / "vestrane.icns"); };
  write_file(resources_ / "assets" / "vestrane.icns");
  ASSERT_EQ(run_app(packaged("Darwin"), vanishes), 0);
  EXPECT_EQ(std::get<kit::IconSetting>(*vanishes.mode).icon_path, std::nullopt);

  FakeKit folder;  // a folder by the icon's name is no icon file
  fs::remove_all(resources_ / "assets");
  fs::create_directories(resources_ / "assets" / "vestrane.ico");
  ASSERT_EQ(run_app(packaged("Linux"), folder), 0);
  EXPECT_EQ(std::get<kit::IconSetting>(*folder.mode).icon_path, std::nullopt);
}

// The data folder under HOME has to exist by the time create_window is called.
TEST_F(StartUp, DataFolderExistsBeforeTheWindow) {
  FakeKit fake;
  bool folder_there = false;
  fake.on_create = [&] { folder_there = fs::is_directory(root_ / "home" / ".vestrane"); };
  ASSERT_EQ(run_app(packaged("Linux"), fake), 0);
  EXPECT_TRUE(folder_there);
}

// A plain file where ~/.vestrane belongs makes set-up fail: no window is created, the kit shows
// one message, and stderr holds that same message, with its fixed opening, as a single line.
TEST_F(StartUp, SetUpFailureEndsBeforeAnyWindowWithOneMessage) {
  write_file(root_ / "home" / ".vestrane", "a file where the data folder belongs");
  FakeKit fake;
  ::testing::internal::CaptureStderr();
  const int code = run_app(packaged("Linux"), fake);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_EQ(fake.events, std::vector<std::string>{"failure"});
  ASSERT_EQ(fake.failures.size(), 1u);
  EXPECT_EQ(err, fake.failures[0] + "\n");
  EXPECT_EQ(err.rfind("Vestrane Desktop could not start: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// An exception from create_window is caught; its text follows the fixed opening on stderr, and the
// kit is told once, after the create_window event.
TEST_F(StartUp, KitFailureEndsTheProgramWithAMessage) {
  class NoDisplay : public FakeKit {
    void create_window(const kit::WindowSettings&, const vestrane::bridge::Bridge&) override {
      events.push_back("create_window");
      throw std::runtime_error("no display to open the window on");
    }
  } fake;
  ::testing::internal::CaptureStderr();
  EXPECT_NE(run_app(packaged("Linux"), fake), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Vestrane Desktop could not start: no display to open the window on\n");
  EXPECT_EQ(fake.events, (std::vector<std::string>{"create_window", "failure"}));
}

// _set_mac_icon catches anything thrown, the int included; the null entry throws nothing, and each
// of the five entries reaches set_application_icon once.
TEST_F(StartUp, SetMacIconSwallowsEveryFailure) {
  const std::vector<std::function<void()>> failures = {
      nullptr,
      [] { throw kit::AppKitUnavailable("AppKit cannot be reached"); },
      [] { throw std::runtime_error("NSImage failed"); },
      [] { throw std::bad_alloc(); },
      [] { throw 42; },
  };
  for (const auto& failure : failures) {
    appkit_failure = failure;
    EXPECT_NO_THROW(_set_mac_icon("/no/such/icon.icns"));
  }
  EXPECT_EQ(appkit_calls.size(), failures.size());
  EXPECT_EQ(appkit_calls.back(), "/no/such/icon.icns");
}

}  // namespace
