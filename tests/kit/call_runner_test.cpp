// The call runner without a window: answers that record what they are sent,
// a queue that this test's thread drains as the UI thread would, and a
// window for the dialogs that cancels each one. Every sequence of messages
// must be answered exactly once each, in the order the page sent them, on the
// UI thread, with close_window's answer last.
#include "kit/call_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/dialogs.h"
#include "app/json/json.h"

namespace {

namespace bridge = vestrane::bridge;
namespace kit = vestrane::kit;

// What the answers and ports saw, in the order the UI thread saw it.
struct Record {
  struct Sent {
    std::size_t message;
    std::string text;
    std::thread::id thread;
  };
  std::vector<Sent> sent;
  std::vector<std::size_t> dropped;  // answers destroyed without a reply
  std::vector<std::string> events;   // "settled <op>", "close", "zoom <f>"
};

class FakeAnswer : public kit::Answer {
 public:
  FakeAnswer(Record& record, std::size_t message) : record_(record), message_(message) {}
  ~FakeAnswer() override {
    if (!sent_) record_.dropped.push_back(message_);
  }
  FakeAnswer(const FakeAnswer&) = delete;
  FakeAnswer& operator=(const FakeAnswer&) = delete;

  void send(std::string text) override {
    // A second send would show as a second entry for the same message.
    sent_ = true;
    record_.sent.push_back({message_, std::move(text), std::this_thread::get_id()});
  }

 private:
  Record& record_;
  std::size_t message_;
  bool sent_ = false;
};

// The UI thread's event queue: the worker posts, the test's thread runs.
class UiQueue {
 public:
  void post(std::function<void()> job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  // Runs posted jobs until `done` holds; false when none came for a while.
  bool run_until(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::seconds(10), [this] { return !jobs_.empty(); })) {
          return false;
        }
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

// Cancels every dialog, noting the thread that asked.
class CancellingWindow : public bridge::Window {
 public:
  bridge::DialogAnswer ask(const bridge::FileDialog&) override {
    asked_on.push_back(std::this_thread::get_id());
    return {};
  }
  std::vector<std::thread::id> asked_on;
};

struct Message {
  std::string text;
  std::string reply;  // the whole reply text, or its start when `prefix`
  bool prefix = false;
};

struct Case {
  const char* name;
  std::vector<Message> messages;
  std::size_t dialogs = 0;  // how many of them open a dialog
};

const std::string MAP = R"({\"A\": \"xk\", \"B\": \"qq\"})";

std::vector<Case> cases() {
  const Message encode{R"({"id": 1, "op": "encode_text", "args": ["ab", ")" + MAP + R"("]})",
                       R"([true, "xkqq"])"};
  const Message decode{R"({"id": 2, "op": "decode_text", "args": ["xkqq", ")" + MAP + R"("]})",
                       R"([true, "AB"])"};
  const Message open_map{R"({"id": 3, "op": "load_json_file", "args": []})", R"([true, ""])"};
  const Message save_card{R"({"id": 4, "op": "save_svg", "args": [")" + MAP + R"("]})",
                          "[true, false]"};
  const Message close{R"({"id": 9, "op": "close_window", "args": []})", "[true, true]"};
  const Message encode_file{R"({"id": 5, "op": "encode_file", "args": [")" + MAP + R"("]})",
                            R"([true, ""])"};
  return {
      {"bridge calls keep their order", {encode, decode, encode, decode, close}},
      {"dialog calls between worker calls keep their place",
       {encode, open_map, decode, save_card, encode_file, open_map, encode, close},
       4},
      {"the window's own operations",
       {{R"({"op": "zoom_page", "args": [1.5]})", "[true, true]"},
        {R"({"op": "zoom_page", "args": [3]})",
         R"([false, "zoom_page takes one number from 0.5 to 2"])"},
        {R"({"op": "zoom_page", "args": ["1"]})",
         R"([false, "zoom_page takes one number from 0.5 to 2"])"},
        {R"({"op": "show_data_folder", "args": []})", "[true, true]"},
        {R"({"op": "show_data_folder", "args": [1]})",
         R"([false, "show_data_folder takes 0 argument(s), got 1"])"},
        {R"({"op": "about_facts", "args": [1]})",
         R"([false, "about_facts takes 0 argument(s), got 1"])"},
        {R"({"op": "encode_file", "args": []})",
         R"([false, "encode_file takes 1 argument(s), got 0"])"},
        {R"({"op": "decode_file", "args": [5]})", R"([false, "cipher_map_json must be a text"])"},
        {R"({"op": "decode_file", "args": ["{"]})",
         R"([true, "{\"error\": \"Invalid cipher map JSON: )", true},
        {R"({"op": "system_language", "args": []})", R"([true, "de-DE"])"},
        {R"({"op": "system_language", "args": [1]})",
         R"([false, "system_language takes 0 argument(s), got 1"])"},
        {R"({"op": "dialog_texts", "args": [{"Load map file": "Kartendatei laden"}]})",
         "[true, true]"},
        {R"({"op": "dialog_texts", "args": [{"Load map file": 1}]})",
         R"([false, "dialog_texts takes one object of at most 64 texts of at most 256 bytes"])"},
        {R"({"op": "close_window", "args": [1]})",
         R"([false, "close_window takes 0 argument(s), got 1"])"},
        close}},
      {"messages that are no calls are answered too",
       {{"not JSON", R"([false, "The program could not read this call: )", true},
        {R"({"op": 5})", R"([false, "The program could not read this call: )", true},
        {R"({"op": "encode_text", "args": {}})",
         R"([false, "The program could not read this call: )", true},
        {R"({"op": "no_such_operation", "args": []})",
         R"([false, "unknown operation: no_such_operation"])"},
        {R"({"op": "decode_text", "args": ["x"]})",
         R"([false, "decode_text takes 2 argument(s), got 1"])"},
        encode,
        close}},
  };
}

TEST(CallRunner, AnswersEveryMessageOnceInOrderAndCloseWindowLast) {
  CancellingWindow window;
  bridge::add_window(window);
  const bridge::Bridge host;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Record record;
    UiQueue ui;
    std::size_t closes = 0;
    window.asked_on.clear();
    {
      kit::CallRunnerPorts ports;
      ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
      ports.on_settled = [&record](const std::string& op) {
        record.events.push_back("settled " + op);
      };
      ports.on_close_window = [&] {
        ++closes;
        record.events.emplace_back("close");
      };
      ports.on_zoom = [&record](double f) { record.events.push_back("zoom " + std::to_string(f)); };
      ports.show_data_folder = [] { return true; };
      ports.system_language = "de-DE";
      kit::CallRunner runner(host, std::move(ports));
      for (std::size_t i = 0; i < c.messages.size(); ++i) {
        runner.receive(c.messages[i].text, std::make_unique<FakeAnswer>(record, i));
      }
      ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == c.messages.size(); }))
          << "answered " << record.sent.size() << " of " << c.messages.size();
      runner.finish();
    }

    ASSERT_EQ(record.sent.size(), c.messages.size());
    EXPECT_TRUE(record.dropped.empty());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const Record::Sent& sent = record.sent[i];
      EXPECT_EQ(sent.message, i) << "answered out of order";
      EXPECT_EQ(sent.thread, std::this_thread::get_id()) << "answered off the UI thread";
      const Message& m = c.messages[i];
      if (m.prefix) {
        EXPECT_TRUE(sent.text.starts_with(m.reply)) << m.text << " -> " << sent.text;
      } else {
        EXPECT_EQ(sent.text, m.reply) << m.text;
      }
    }
    // Dialogs are asked for on the UI thread.
    EXPECT_EQ(window.asked_on.size(), c.dialogs);
    for (const std::thread::id& id : window.asked_on) EXPECT_EQ(id, std::this_thread::get_id());
    // Every answer is settled once; the window closes once, after the last.
    EXPECT_EQ(std::count_if(record.events.begin(), record.events.end(),
                            [](const std::string& e) { return e.starts_with("settled "); }),
              static_cast<std::ptrdiff_t>(c.messages.size()));
    EXPECT_EQ(closes, 1u);
    ASSERT_FALSE(record.events.empty());
    EXPECT_EQ(record.events.back(), "close");
  }
  bridge::remove_window(window);
}

TEST(CallRunner, ZoomDialogTextsAndSettlementsReachTheirPorts) {
  const bridge::Bridge host;
  Record record;
  UiQueue ui;
  kit::CallRunnerPorts ports;
  ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
  ports.on_settled = [&record](const std::string& op) { record.events.push_back("settled " + op); };
  ports.on_zoom = [&record](double f) { record.events.push_back("zoom " + std::to_string(f)); };
  ports.on_dialog_texts = [&record](const kit::DialogTexts& texts) {
    std::string event = "texts";
    for (const auto& [english, words] : texts) event += " " + english + "=" + words;
    record.events.push_back(event);
  };
  kit::CallRunner runner(host, std::move(ports));
  const std::vector<std::string> messages = {
      R"({"op": "zoom_page", "args": [0.5]})",
      R"({"op": "zoom_page", "args": [0.4]})",
      "not JSON",
      R"({"op": "show_data_folder", "args": []})",
      R"({"op": "dialog_texts", "args": [{"Export thread": "Verlauf exportieren"}]})",
      R"({"op": "dialog_texts", "args": [{"Export thread": ["x"]}]})"};
  for (std::size_t i = 0; i < messages.size(); ++i) {
    runner.receive(messages[i], std::make_unique<FakeAnswer>(record, i));
  }
  ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == messages.size(); }));
  // A refused zoom leaves the page's zoom alone; a message that is no call
  // settles without an operation; without a port the data folder is not
  // shown; refused dialog texts leave the ones given before.
  EXPECT_EQ(record.events,
            (std::vector<std::string>{"zoom " + std::to_string(0.5), "settled zoom_page",
                                      "settled zoom_page", "settled ", "settled show_data_folder",
                                      "texts Export thread=Verlauf exportieren",
                                      "settled dialog_texts", "settled dialog_texts"}));
  EXPECT_EQ(record.sent[3].text, "[true, false]");
}

// About's facts come from the program: the project's version and the data
// folder the thread file is in, whatever characters its path holds.
TEST(CallRunner, AboutFactsTellTheVersionAndTheDataFolder) {
  const std::filesystem::path kept = bridge::THREAD_FILE;
  const std::filesystem::path folder = std::filesystem::path(u8"/home/J\u00FCrgen \"K\"/.vestrane");
  bridge::THREAD_FILE = folder / "thread.json";
  const bridge::Bridge host;
  Record record;
  UiQueue ui;
  kit::CallRunnerPorts ports;
  ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
  {
    kit::CallRunner runner(host, std::move(ports));
    runner.receive(R"({"op": "about_facts", "args": []})", std::make_unique<FakeAnswer>(record, 0));
    ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == 1; }));
  }
  bridge::THREAD_FILE = kept;

  const vestrane::json::Value reply = vestrane::json::parse(record.sent[0].text);
  ASSERT_TRUE(reply.as_array()[0].as_boolean());
  const vestrane::json::Value facts = vestrane::json::parse(reply.as_array()[1].as_string());
  EXPECT_EQ(vestrane::json::write_compact(facts),
            std::string(R"({"version": ")") + VESTRANE_TEST_PROJECT_VERSION +
                R"(", "data_folder": "/home/J\u00fcrgen \"K\"/.vestrane"})");
}

// Answers each dialog by its title, noting the thread that asked.
class AnsweringWindow : public bridge::Window {
 public:
  bridge::DialogAnswer ask(const bridge::FileDialog& dialog) override {
    asked.push_back(dialog.suggested_name.value_or("<open>"));
    asked_on.push_back(std::this_thread::get_id());
    const auto answer = answers.find(dialog.title);
    return answer == answers.end() ? bridge::DialogAnswer{} : answer->second;
  }
  std::map<std::string, bridge::DialogAnswer> answers;
  std::vector<std::string> asked;
  std::vector<std::thread::id> asked_on;
};

// A file encoded through the runner: both dialogs on the UI thread, in turn
// with a dialog call made meanwhile, the summary as the reply, and a
// close_window made after it (twice, as a double press makes it) answered
// last, each once.
TEST(CallRunner, FileCallsAskOnTheUiThreadAndAnswerOnce) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("vestrane-runner-" +
       std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "notes.txt", std::ios::binary) << "ab c"; }
  AnsweringWindow window;
  window.answers = {{"Encode file", (folder / "notes.txt").string()},
                    {"Save encoded file", (folder / "out.txt").string()}};
  bridge::add_window(window);
  const bridge::Bridge host;
  Record record;
  UiQueue ui;
  kit::CallRunnerPorts ports;
  ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
  std::vector<std::size_t> answered_before_close;
  ports.on_close_window = [&] { answered_before_close.push_back(record.sent.size()); };
  {
    kit::CallRunner runner(host, std::move(ports));
    runner.receive(R"({"op": "encode_file", "args": [")" + MAP + R"("]})",
                   std::make_unique<FakeAnswer>(record, 0));
    runner.receive(R"({"op": "load_json_file", "args": []})",
                   std::make_unique<FakeAnswer>(record, 1));
    runner.receive(R"({"op": "close_window", "args": []})",
                   std::make_unique<FakeAnswer>(record, 2));
    runner.receive(R"({"op": "close_window", "args": []})",
                   std::make_unique<FakeAnswer>(record, 3));
    ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == 4; }));
  }
  bridge::remove_window(window);
  std::ifstream written(folder / "out.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(written), {}};
  std::filesystem::remove_all(folder);

  EXPECT_EQ(text, "xkqq C");
  // The load's dialog came between the encode's two, or after them.
  EXPECT_EQ(window.asked.size(), 3u);
  EXPECT_EQ(window.asked.front(), "<open>");
  EXPECT_NE(std::find(window.asked.begin(), window.asked.end(), "notes.vestrane.txt"),
            window.asked.end());
  for (const std::thread::id& id : window.asked_on) EXPECT_EQ(id, std::this_thread::get_id());
  for (const Record::Sent& sent : record.sent) EXPECT_EQ(sent.thread, std::this_thread::get_id());
  // Both closes waited for the file call made before them.
  EXPECT_EQ(record.sent[2].message, 2u);
  EXPECT_EQ(record.sent[3].message, 3u);
  EXPECT_EQ(answered_before_close, (std::vector<std::size_t>{3, 4}));
  const auto encoded = std::find_if(record.sent.begin(), record.sent.end(),
                                    [](const Record::Sent& s) { return s.message == 0; });
  ASSERT_NE(encoded, record.sent.end());
  EXPECT_EQ(encoded->text,
            R"([true, "{\"source\": \"notes.txt\", \"characters\": 4, \"saved\": \"out.txt\"}"])");
}

TEST(CallRunner, MessagesAfterFinishAreDroppedUnanswered) {
  const bridge::Bridge host;
  Record record;
  UiQueue ui;
  {
    kit::CallRunnerPorts ports;
    ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
    kit::CallRunner runner(host, std::move(ports));
    runner.receive(R"({"op": "zoom_page", "args": [1]})", std::make_unique<FakeAnswer>(record, 0));
    runner.finish();
    runner.receive(R"({"op": "zoom_page", "args": [1]})", std::make_unique<FakeAnswer>(record, 1));
    // The call made before finish() was run; its answer is on the UI queue.
    ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == 1; }));
  }
  ASSERT_EQ(record.sent.size(), 1u);
  EXPECT_EQ(record.sent[0].message, 0u);
  EXPECT_EQ(record.dropped, std::vector<std::size_t>{1});
}

}  // namespace

// print_page runs its port on the UI thread and is answered only when the
// port says the print is done, however much later; other calls are not held
// up meanwhile. Without a port the window cannot print.
TEST(CallRunner, PrintPageIsAnsweredWhenThePrintIsDone) {
  const bridge::Bridge host;
  Record record;
  UiQueue ui;
  std::function<void(bool)> finish_print;
  std::thread::id printed_on;
  kit::CallRunnerPorts ports;
  ports.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
  ports.print_page = [&](std::function<void(bool)> done) {
    printed_on = std::this_thread::get_id();
    finish_print = std::move(done);
  };
  kit::CallRunner runner(host, std::move(ports));
  runner.receive(R"({"op": "print_page", "args": []})", std::make_unique<FakeAnswer>(record, 0));
  runner.receive(R"({"op": "encode_text", "args": ["a", "{\"A\": \"xk\"}"]})",
                 std::make_unique<FakeAnswer>(record, 1));
  runner.receive(R"({"op": "print_page", "args": [true]})",
                 std::make_unique<FakeAnswer>(record, 2));
  ASSERT_TRUE(ui.run_until([&] { return record.sent.size() == 2 && finish_print; }));
  EXPECT_EQ(printed_on, std::this_thread::get_id());
  EXPECT_EQ(record.sent[0].message, 1u);
  EXPECT_EQ(record.sent[1].text, R"([false, "print_page takes 0 argument(s), got 1"])");
  finish_print(true);
  ASSERT_EQ(record.sent.size(), 3u);
  EXPECT_EQ(record.sent[2].message, 0u);
  EXPECT_EQ(record.sent[2].text, "[true, true]");
  runner.finish();

  Record without;
  kit::CallRunnerPorts no_printer;
  no_printer.post_to_ui = [&ui](std::function<void()> job) { ui.post(std::move(job)); };
  kit::CallRunner other(host, std::move(no_printer));
  other.receive(R"({"op": "print_page", "args": []})", std::make_unique<FakeAnswer>(without, 0));
  ASSERT_TRUE(ui.run_until([&] { return without.sent.size() == 1; }));
  EXPECT_EQ(without.sent[0].text, "[true, false]");
}
