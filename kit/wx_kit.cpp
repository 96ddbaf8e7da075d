#include "kit/wx_kit.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/imagbmp.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/webview.h>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/bridge/bridge.h"
#include "app/bridge/files.h"
#include "app/bridge/settings.h"
#include "kit/call_runner.h"
#include "kit/page_calls.h"
#include "kit/platform.h"
#include "kit/second_start.h"
#include "kit/system_language.h"
#include "kit/web_engine.h"
#include "kit/window_rules.h"

namespace vestrane::kit {
namespace {

class App : public wxApp {
 public:
  bool OnInit() override { return true; }
};

std::string to_utf8(const wxString& text) { return std::string(text.utf8_str()); }
wxString from_utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }
// Opens the folder in the system's file manager, without a shell: true when
// the file manager was started.
bool show_folder(const std::filesystem::path& folder) {
  const std::vector<std::string> command = folder_opener(folder);
  if (command.empty())
    return wxLaunchDefaultApplication(from_utf8(bridge::files::path_to_utf8(folder)));
  std::vector<const char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return wxExecute(argv.data(), wxEXEC_ASYNC) != 0;
}

// Asks the page whether the window may close now: "keep" only when its
// hook answers false (work is at risk and the page asks the user itself).
constexpr const char* REQUEST_CLOSE_SCRIPT =
    "(function () { try { var ui = window.VestraneUI;"
    " return ui && typeof ui.request_close === 'function' && ui.request_close() === false"
    " ? 'keep' : 'close'; } catch (e) { return 'close'; } })()";
// How long the page may take to answer before the user is asked whether to
// close without it.
constexpr int REQUEST_CLOSE_TIMEOUT_MS = 3000;

class MainFrame : public wxFrame, public bridge::Window {
 public:
  MainFrame(const WindowSettings& settings, const bridge::Bridge& host, bridge::Window* dialogs,
            std::function<void(const std::string&)> on_settled,
            std::function<std::optional<PrintToFile>()> print_to_file)
      : wxFrame(nullptr, wxID_ANY, from_utf8(settings.title), wxDefaultPosition, wxDefaultSize,
                settings.resizable ? wxDEFAULT_FRAME_STYLE
                                   : wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
        dialogs_(dialogs),
        min_client_(settings.min_width, settings.min_height),
        close_timer_(this) {
#if defined(__WXMSW__)
    // Edge (WebView2) only: never wx's fallback to the old IE engine, which
    // cannot run the page. WxKit::create_window checks the runtime first.
    web_view_ = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition,
                               wxDefaultSize, wxWebViewBackendEdge);
#else
    web_view_ = wxWebView::New(this, wxID_ANY);
#endif
    if (web_view_ == nullptr) throw std::runtime_error("the web view could not be created");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(web_view_, 1, wxEXPAND);
    SetSizer(sizer);
    SetClientSize(wxSize(settings.width, settings.height));
    SetMinClientSize(min_client_);
    open_where_remembered();
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
      if (!page_loaded_ && IsShown()) note_opened_place();
      event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      if (!page_loaded_ && IsShown()) note_opened_place();
      event.Skip();
    });
    web_view_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
      page_loaded_ = true;
      event.Skip();
    });
    // The page's title is the window's (it marks an unsaved map).
    web_view_->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this, title = GetTitle()](wxWebViewEvent& event) {
      SetTitle(event.GetString().empty() ? title : event.GetString());
    });

    engine_ = attach_engine(*web_view_, EngineSettings{settings.page, settings.text_select},
                            [this](std::string message, std::unique_ptr<Answer> answer) {
                              // Inside the engine's signal: the runner only queues it.
                              runner_->receive(std::move(message), std::move(answer));
                            });
    runner_ = std::make_unique<CallRunner>(
        host,
        CallRunnerPorts{
            // wx copies the function it queues: the job (which may carry a
            // reply of megabytes) goes behind a shared pointer instead.
            [this](std::function<void()> job) {
              CallAfter([shared = std::make_shared<std::function<void()>>(std::move(job))] {
                (*shared)();
              });
            },
            std::move(on_settled), [this] { close_now(); },
            [this](double factor) { web_view_->SetZoomFactor(static_cast<float>(factor)); },
            [] { return show_folder(bridge::THREAD_FILE.parent_path()); },
            [this,
             print_to_file = std::move(print_to_file)](const std::function<void(bool)>& done) {
              if (!print_to_file) {
                // The system's print dialog, modal on the window.
                if (!engine_->print_with_dialog()) web_view_->Print();
                done(true);
              } else if (const std::optional<PrintToFile> job = print_to_file()) {
                engine_->print_to_file(*job, done);
              } else {
                done(false);
              }
            },
            [this](DialogTexts texts) { dialog_texts_ = std::move(texts); }, system_language()});

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::on_close, this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { ask_about_busy_page(); }, close_timer_.GetId());
    Bind(wxEVT_CHAR_HOOK, &MainFrame::on_key, this);
    bridge::add_window(*this);
  }

  ~MainFrame() override {
    runner_.reset();
    engine_.reset();
    bridge::remove_window(*this);
  }

  wxWebView& web_view() { return *web_view_; }

  void set_debug(bool debug) { engine_->set_debug(debug); }

  void load() { engine_->load(); }

  // Where and how large the window opened, noted when it is shown and again
  // at each move or resize until the page has loaded, which is when a window
  // manager places it: closing writes the place only when it differs from
  // this (or from the remembered one), and a window maximized ever since
  // comes back to this size.
  void note_opened_place() { opened_place_ = current_place(); }

  // The bridge asks for dialogs from the UI thread only: the calls that open
  // one run there (CallRunner).
  bridge::DialogAnswer ask(const bridge::FileDialog& dialog) override {
    if (dialogs_ != nullptr) return dialogs_->ask(dialog);
    const bool save = dialog.kind == bridge::FileDialog::Kind::kSave;
    wxString name = dialog.suggested_name ? from_utf8(*dialog.suggested_name) : wxString();
    // The title and the file type in the page's language.
    const bridge::FileDialog shown = in_page_language(dialog, dialog_texts_);
    for (;;) {
      wxFileDialog chooser(
          this, shown.title.empty() ? wxString(wxFileSelectorPromptStr) : from_utf8(shown.title),
          last_folder_.empty() ? wxGetHomeDir() : last_folder_, name,
          from_utf8(wx_wildcard(shown.filter)),
          save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      if (chooser.ShowModal() != wxID_OK) return bridge::DialogAnswer{};
      // The next dialog of this run opens where this one ended.
      last_folder_ = wxFileName(chooser.GetPath()).GetPath();
      if (!save) return to_utf8(chooser.GetPath());
      // A name typed without an extension gets the file type's, so that the
      // file shows in the dialog that loads it. The question about replacing
      // a file is asked here, about that final name, and not by the dialog.
      const wxString path =
          from_utf8(with_filter_extension(to_utf8(chooser.GetPath()), dialog.filter));
      if (!wxFileName::Exists(path) || may_replace(path)) return to_utf8(path);
      name = wxFileName(path).GetFullName();  // asked again, with the name typed
    }
  }

  // A file dropped on the view first; with scripted dialogs (tests), the
  // scripted answer stands for a drop the page was only told about.
  std::optional<std::string> take_dropped_file() override {
    auto path = engine_->take_dropped_file();
    if (!path && dialogs_ != nullptr) path = dialogs_->take_dropped_file();
    return path;
  }

 protected:
  // wx keeps the minimum as an outer size and gives the window manager that
  // less the decorations it knows of. It learns them only once a window
  // manager announces them, which may be long after the window is shown (one
  // started or replaced later) and shrinks the inner minimum by them: every
  // time the hints are set, set the inner minimum again once wx has taken the
  // new decorations into its sizes. It converges: the second pass finds the
  // inner minimum right and sets nothing.
  void DoSetSizeHints(int min_w, int min_h, int max_w, int max_h, int inc_w, int inc_h) override {
    wxFrame::DoSetSizeHints(min_w, min_h, max_w, max_h, inc_w, inc_h);
    CallAfter([this] {
      if (GetMinClientSize() != min_client_) SetMinClientSize(min_client_);
    });
  }

 private:
  // Asks whether the file at `path` may be replaced; Cancel is the default.
  bool may_replace(const wxString& path) {
    const wxFileName file(path);
    wxMessageDialog question(this,
                             wxString::FromUTF8("\u201C") + file.GetFullName() +
                                 wxString::FromUTF8("\u201D") + " already exists. Replace it?",
                             "Replace file", wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING);
    question.SetExtendedMessage(
        "A file of that name is already in the folder " + wxString::FromUTF8("\u201C") +
        file.GetPath() + wxString::FromUTF8("\u201D") + ". Replacing it overwrites what it holds.");
    question.SetOKCancelLabels("&Replace", "&Cancel");
    return question.ShowModal() == wxID_OK;
  }

  // Opens the window where it was when it last closed, on a display that is
  // there now, if a place is remembered.
  void open_where_remembered() {
    const auto remembered = bridge::settings::remembered().window;
    if (!remembered) return;
    std::vector<ScreenRect> displays;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) {
      const wxRect area = wxDisplay(i).GetClientArea();
      displays.push_back(ScreenRect{area.x, area.y, area.width, area.height});
    }
    // The primary display first: a window on no display is centred there.
    const int primary = wxDisplay::GetFromPoint(wxPoint(0, 0));
    if (primary > 0 && static_cast<std::size_t>(primary) < displays.size()) {
      std::swap(displays[0], displays[static_cast<std::size_t>(primary)]);
    }
    const ScreenRect place = fit_to_displays(
        ScreenRect{remembered->x, remembered->y, remembered->width, remembered->height}, displays,
        min_client_.x, min_client_.y);
    SetClientSize(place.width, place.height);
    // wx hands a move on to the system only when the place differs from the
    // one it holds, which before the first showing is the top-left corner:
    // a window remembered there would be placed by the window manager
    // instead. A step aside first makes the move to it a real one.
    if (GetPosition() == wxPoint(place.x, place.y)) Move(place.x + 1, place.y);
    Move(place.x, place.y);
    if (remembered->maximized) Maximize();
  }

  bridge::settings::WindowPlace current_place() const {
    const wxPoint at = GetPosition();
    const wxSize size = GetClientSize();
    return bridge::settings::WindowPlace{at.x, at.y, size.x, size.y, IsMaximized()};
  }

  // Remembers where the window is and how large, for the next start.
  void remember_place() {
    if (IsIconized()) return;
    bridge::settings::WindowPlace now = current_place();
    const auto remembered = bridge::settings::remembered().window;
    if (now.maximized) {
      // The size to come back to is the one before the window was maximized.
      const auto& before = remembered ? remembered : opened_place_;
      if (before) {
        now = *before;
        now.maximized = true;
      }
    }
    if (remembered ? *remembered == now : opened_place_ == now) return;  // nothing to remember
    bridge::settings::remember_window(now);
  }

  // Ctrl+Q (Cmd+Q on macOS) asks to close, as the title bar does.
  void on_key(wxKeyEvent& event) {
    if (event.GetKeyCode() == 'Q' && event.GetModifiers() == wxMOD_CONTROL) {
      Close();
      return;
    }
    event.Skip();
  }

  void on_close(wxCloseEvent& event) {
    if (closing_ || !event.CanVeto()) {
      close_now();
      return;
    }
    event.Veto();
    if (asking_) return;  // the page has been asked already
    asking_ = true;
    page_answer_.reset();
    close_timer_.StartOnce(REQUEST_CLOSE_TIMEOUT_MS);
    engine_->evaluate(REQUEST_CLOSE_SCRIPT, [this](const std::optional<std::string>& answer) {
      if (!asking_) return;
      // No answer at all (the script failed) counts as "close".
      page_answer_ = answer.value_or("close");
      // While the busy question is on screen the user's answer comes first;
      // the page's is taken once the question is gone.
      if (busy_question_ == nullptr) take_page_answer();
    });
  }

  // The page has answered the close request: "keep" leaves the window to the
  // page, which asks the user itself; anything else closes.
  void take_page_answer() {
    asking_ = false;
    close_timer_.Stop();
    if (page_answer_ != std::optional<std::string>("keep")) close_now();
  }

  // The page has not answered in time (it is busy, or hangs): closing now
  // could lose an unsaved map the page would have asked about, so the user
  // decides. Waiting gives the page the same time again.
  void ask_about_busy_page() {
    if (!asking_ || destroying_) return;
    wxMessageDialog question(this, "Vestrane is busy. Close anyway? An unsaved map will be lost.",
                             "Vestrane Desktop", wxYES_NO | wxICON_WARNING);
    question.SetYesNoLabels("&Wait", "&Close anyway");
    busy_question_ = &question;
    const int choice = question.ShowModal();
    busy_question_ = nullptr;
    if (destroying_) return;
    if (choice == wxID_NO || close_after_question_) {
      close_now();
    } else if (page_answer_) {
      take_page_answer();
    } else {
      close_timer_.StartOnce(REQUEST_CLOSE_TIMEOUT_MS);
    }
  }

  // Lets the calls already made finish, then goes.
  void close_now() {
    if (destroying_) return;
    if (busy_question_ != nullptr) {
      // The frame goes once the question's modal loop has ended; GTK's
      // native dialog can be ended from here, elsewhere the user answers.
      close_after_question_ = true;
#if defined(__WXGTK__)
      gtk_dialog_response(GTK_DIALOG(busy_question_->GetHandle()), GTK_RESPONSE_NO);
#endif
      return;
    }
    closing_ = true;
    destroying_ = true;
    asking_ = false;
    close_timer_.Stop();
    runner_->finish();
    remember_place();
    bridge::remove_window(*this);
    Destroy();
    // Called from the engine's callbacks too, outside wx's event handling:
    // the pending destruction runs at the next idle time, so make one.
    wxWakeUpIdle();
  }

  bridge::Window* dialogs_;
  wxSize min_client_;
  wxString last_folder_;  // of the last file dialog answered; the home folder before
  std::optional<bridge::settings::WindowPlace> opened_place_;
  bool page_loaded_ = false;
  wxWebView* web_view_ = nullptr;
  wxTimer close_timer_;
  bool asking_ = false;
  wxMessageDialog* busy_question_ = nullptr;  // while the busy question is on screen
  DialogTexts dialog_texts_;                  // the page's words for the file dialogs
  bool close_after_question_ = false;
  std::optional<std::string> page_answer_;  // the page's answer to the close request
  bool closing_ = false;
  bool destroying_ = false;
  std::unique_ptr<WebEngine> engine_;  // before the runner: destroyed after it
  std::unique_ptr<CallRunner> runner_;
};

bool has_display() {
#if defined(__WXGTK__) && !defined(__APPLE__)
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
#else
  return true;
#endif
}

}  // namespace

WxKit::WxKit(WxKitHooks hooks) : hooks_(std::move(hooks)) {}

WxKit::~WxKit() { clean_up(); }

bool WxKit::initialise() {
  if (initialised_) return true;
  if (!has_display()) return false;
  static wxChar program_name[] = wxT("vestrane");
  static wxChar* argv[] = {program_name, nullptr};
  static int argc = 1;
  wxApp::SetInstance(new App);
  if (!wxEntryStart(argc, argv)) return false;
  initialised_ = true;
  // The program keeps no log and shows no message boxes of wxWidgets' own
  // (an unreadable icon file, for one, would otherwise pop up an error).
  wxLog::EnableLogging(false);
  wxTheApp->SetAppName("vestrane");
  wxTheApp->SetAppDisplayName("Vestrane Desktop");
  if (!wxTheApp->CallOnInit()) return false;
  wxImage::AddHandler(new wxICOHandler);
  return true;
}

void WxKit::clean_up() {
  if (!initialised_) return;
  initialised_ = false;
  wxTheApp->OnExit();
  wxEntryCleanup();
}

void WxKit::create_window(const WindowSettings& settings, const bridge::Bridge& host) {
  if (!initialise()) throw std::runtime_error("no display to open the window on");
#if defined(__WXMSW__)
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendEdge)) {
    throw std::runtime_error(WEBVIEW2_RUNTIME_MISSING);
  }
#endif
  auto* frame =
      new MainFrame(settings, host, hooks_.dialogs, hooks_.on_settled, hooks_.print_to_file);
  frame_ = frame;
  web_view_ = &frame->web_view();
  if (hooks_.on_window_created) hooks_.on_window_created(*frame_, *web_view_);
}

void WxKit::start(const StartMode& mode, bool debug) {
  if (frame_ == nullptr) throw std::logic_error("start() before create_window()");
  auto* frame = static_cast<MainFrame*>(frame_);
  frame->set_debug(debug);
  if (const auto* callback = std::get_if<StartCallback>(&mode)) {
    wxTheApp->CallAfter([callback = *callback] { callback.function(callback.argument); });
  } else if (const auto& icon = std::get<IconSetting>(mode).icon_path) {
    wxIconBundle icons(from_utf8(*icon), wxBITMAP_TYPE_ICO);
    if (icons.IsOk()) frame->SetIcons(icons);
  }
  if (second_start_ != nullptr) {
    second_start_->on_request([frame] {
      wxTheApp->CallAfter([frame] {
        // On the UI thread: the frame may have closed meanwhile.
        if (wxTopLevelWindows.Find(frame) == nullptr || frame->IsBeingDeleted()) return;
        frame->Iconize(false);
        frame->Show();
        frame->Raise();
        frame->RequestUserAttention();
      });
    });
  }
  // The load goes to the web process first: it runs while the window is shown.
  frame->load();
  frame->Show();
  frame->note_opened_place();
  wxTheApp->OnRun();
  // The application object goes below: nothing may be handed to it after.
  if (second_start_ != nullptr) second_start_->on_request(nullptr);
  frame_ = nullptr;
  web_view_ = nullptr;
  clean_up();
}

void WxKit::listen_for_second_start(SecondStartListener& listener) { second_start_ = &listener; }

void WxKit::show_startup_failure(const std::string& message) noexcept {
  try {
    if (!initialise()) return;
    wxMessageBox(from_utf8(message), from_utf8(STARTUP_FAILURE_TITLE), wxOK | wxICON_ERROR);
  } catch (...) {
    // Nothing more can be shown; the message is on stderr already.
  }
}

}  // namespace vestrane::kit
