// The page's call surface, as text: its names and events, the text that
// answers one call, and the dialog filter in wxWidgets' wildcard form (the
// scripts that make it are in engine_policy.h). Free of wxWidgets, so the texts are tested
// without a display. Pure functions; thread-safe.
//
// The page contract: before any page script runs, window.vestrane holds one
// function per operation (the Bridge's and the window's own); each call sends
// one message {"id": n, "op": "<name>", "args": [...]} to the host and returns
// a Promise. The host answers with the direct reply to the message
// (reply_text()), which resolves the promise with the result (a string or a
// boolean) or rejects it with an Error whose message is the failure text.
// window.vestrane can be neither replaced nor changed by the page.
//
// The page's side hands each message to the engine's relay as a DOM event on
// the document (CALL_EVENT, detail "<id>\n<message>") and hears the answer
// the same way (REPLY_EVENT, detail "<id>\n<reply_text>"). Where the engine
// has script worlds, the host channel exists only in the relay's own world,
// so no page script or frame sees it. No answer is ever run as a script: the
// page's policy forbids eval().
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/dialogs.h"
#include "app/bridge/dispatcher.h"
#include "app/json/json.h"

namespace vestrane::kit {

// The name of the script message channel the page's calls go to.
inline constexpr std::string_view PAGE_CHANNEL = "vestrane";
// The DOM events between the page's world and the channel's.
inline constexpr std::string_view CALL_EVENT = "vestrane-call";
inline constexpr std::string_view REPLY_EVENT = "vestrane-reply";

// The operations the window handles itself, next to the Bridge's.
inline constexpr std::string_view CLOSE_WINDOW = "close_window";
// zoom_page(factor): the web engine's own zoom, so the page is laid out anew
// for its smaller or larger size (and scrolls where it must).
inline constexpr std::string_view ZOOM_PAGE = "zoom_page";
inline constexpr double ZOOM_MIN = 0.5;
inline constexpr double ZOOM_MAX = 2.0;
// show_data_folder(): opens the program's data folder in the system's file
// manager (where a stored thread that could not be read is kept aside);
// true when the file manager was started.
inline constexpr std::string_view SHOW_DATA_FOLDER = "show_data_folder";
// about_facts(): what the page's About tells, as compact JSON text:
// {"version": "<the program's version>", "data_folder": "<absolute path>"}.
inline constexpr std::string_view ABOUT_FACTS = "about_facts";
// encode_file(cipher_map_json), decode_file(cipher_map_json): a text file
// chosen in an open dialog, converted with the map and written where a save
// dialog says; the reply is text_files.h's (a summary, "" when cancelled, or
// an error reply).
inline constexpr std::string_view ENCODE_FILE = "encode_file";
inline constexpr std::string_view DECODE_FILE = "decode_file";
// print_page(): prints the page as it is laid out for print, through the
// system's print dialog on the window; true once the dialog has been shown
// (the user may still have cancelled it), false when the window cannot print.
inline constexpr std::string_view PRINT_PAGE = "print_page";
// system_language(): the user's language as the system names it, a BCP 47
// tag ("de-DE"), or "" when it names none; the page falls back to English.
inline constexpr std::string_view SYSTEM_LANGUAGE = "system_language";
// dialog_texts(texts): the file dialogs' words in the page's language, an
// object from each English title or filter description the program's dialogs
// use ("Load map file", "JSON Files") to its translation; it replaces the
// texts given before. The page tells it at start and whenever its language
// changes.
inline constexpr std::string_view DIALOG_TEXTS = "dialog_texts";
// The most texts it takes, and the longest text (bytes of UTF-8).
inline constexpr std::size_t DIALOG_TEXTS_MAX = 64;
inline constexpr std::size_t DIALOG_TEXT_MAX_BYTES = 256;

// English text -> the page language's.
using DialogTexts = std::map<std::string, std::string, std::less<>>;

// The names the call surface offers: the Bridge's operations, then the
// window's own (close_window, zoom_page, show_data_folder, about_facts,
// encode_file, decode_file, print_page, system_language, dialog_texts).
std::vector<std::string_view> call_surface_names();

// The program's version, as the build names it (the project's version).
std::string_view program_version();

// about_facts' result for this version and data folder (the path as UTF-8).
std::string about_facts_text(std::string_view version, const std::filesystem::path& data_folder);

// The direct reply to the call's message, which the call surface reads:
// [true, <result>] or [false, "<failure>"]. ASCII only.
std::string reply_text(const bridge::Reply& reply);

// "JSON Files (*.json)" -> "JSON Files (*.json)|*.json"; several patterns in
// the parentheses ("*.htm *.html") are joined with ';'. A filter without a
// pattern in parentheses matches every file.
std::string wx_wildcard(std::string_view filter);

// dialog_texts' one argument as texts: nullopt unless it is one object of at
// most DIALOG_TEXTS_MAX members whose names and values are strings of at most
// DIALOG_TEXT_MAX_BYTES each.
std::optional<DialogTexts> read_dialog_texts(std::span<const json::Value> args);

// The dialog as shown in the page's language: its title and its filter's
// description ("Text Files" of "Text Files (*.txt)") translated where the
// texts have a non-empty translation, else as they are; the pattern stays.
bridge::FileDialog in_page_language(bridge::FileDialog dialog, const DialogTexts& texts);

}  // namespace vestrane::kit
