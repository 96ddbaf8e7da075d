/*
 * Builds the text side of the page's calls: the names the call surface offers, the About facts as
 * JSON, the `[ok, value]` reply array, the wxWidgets wildcard of a dialog filter, and file dialogs
 * put into the page's language. read_dialog_texts checks the page's dialog_texts argument and
 * turns it into a map. in_page_language then looks up each English title or filter description in
 * that map. A missing translation and an empty one are treated alike, so the English text stays.
 * The functions share no state.
 */
#include "kit/page_calls.h"

#include <sstream>
#include <utility>

#include "app/bridge/files.h"

namespace vestrane::kit {

// The Bridge's operations come first, in the order bridge::operations() gives them, then the
// window's nine own names in a fixed order.
std::vector<std::string_view> call_surface_names() {
  std::vector<std::string_view> names;
  for (const auto& operation : bridge::operations()) names.push_back(operation.name);
  names.push_back(CLOSE_WINDOW);
  names.push_back(ZOOM_PAGE);
  names.push_back(SHOW_DATA_FOLDER);
  names.push_back(ABOUT_FACTS);
  names.push_back(ENCODE_FILE);
  names.push_back(DECODE_FILE);
  names.push_back(PRINT_PAGE);
  names.push_back(SYSTEM_LANGUAGE);
  names.push_back(DIALOG_TEXTS);
  return names;
}

// VESTRANE_VERSION is not defined in this file, so the build must supply it.
std::string_view program_version() { return VESTRANE_VERSION; }

std::string about_facts_text(std::string_view version, const std::filesystem::path& data_folder) {
  json::Object facts;
  facts.set("version", json::Value::string(std::string(version)));
  // The folder goes through bridge::files::path_to_utf8, so a non-ASCII folder name reaches the
  // page as UTF-8.
  facts.set("data_folder", json::Value::string(bridge::files::path_to_utf8(data_folder)));
  return json::write_compact(json::Value::object(std::move(facts)));
}

// The array written around the result, which is not copied on the way.
std::string reply_text(const bridge::Reply& reply) {
  // For example, an ok reply with result "x" gives `[true, "x"]`, and a failure "no file" gives
  // `[false, "no file"]`.
  std::string text;
  if (reply.ok) {
    text = "[true, ";
    json::append_compact(text, reply.result);
  } else {
    text = "[false, ";
    json::append_compact(text, json::Value::string(reply.failure));
  }
  text += ']';
  return text;
}

// Uses the last '(' and the last ')'. "Web (*.htm *.html)" gives inside "*.htm *.html", which is
// split on whitespace and joined as "*.htm;*.html". Empty parentheses, missing parentheses, or a
// ')' before the '(' keep "*".
std::string wx_wildcard(std::string_view filter) {
  std::string pattern = "*";
  const auto open = filter.rfind('(');
  const auto close = filter.rfind(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
    std::string inside(filter.substr(open + 1, close - open - 1));
    std::string joined;
    std::istringstream words(inside);
    for (std::string word; words >> word;) {
      if (!joined.empty()) joined += ';';
      joined += word;
    }
    if (!joined.empty()) pattern = joined;
  }
  return std::string(filter) + "|" + pattern;
}

// One bad member rejects the whole argument rather than being dropped. The limits count bytes, not
// characters.
std::optional<DialogTexts> read_dialog_texts(std::span<const json::Value> args) {
  if (args.size() != 1 || !args[0].is_object()) return std::nullopt;
  const json::ObjectView members = args[0].as_object();
  if (members.size() > DIALOG_TEXTS_MAX) return std::nullopt;
  DialogTexts texts;
  for (const json::Member& member : members.members()) {
    if (!member.second.is_string()) return std::nullopt;
    const std::string_view text = member.second.as_string();
    if (member.first.size() > DIALOG_TEXT_MAX_BYTES || text.size() > DIALOG_TEXT_MAX_BYTES) {
      return std::nullopt;
    }
    // If a name came twice, std::map::emplace would keep the first value.
    texts.emplace(std::string(member.first), std::string(text));
  }
  return texts;
}

namespace {

// The text's translation, when there is a non-empty one.
const std::string* translation(const DialogTexts& texts, std::string_view english) {
  // The transparent std::less<> of DialogTexts lets find take the string_view without building a
  // std::string.
  const auto found = texts.find(english);
  return found == texts.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

bridge::FileDialog in_page_language(bridge::FileDialog dialog, const DialogTexts& texts) {
  if (const std::string* title = translation(texts, dialog.title)) dialog.title = *title;
  // "Description (*.ext)": the description is what comes before " (".
  const std::string_view filter = dialog.filter;
  // "Text Files (*.txt)" gives open 10 and description "Text Files"; a translation "Textdateien"
  // makes "Textdateien (*.txt)". Without " (", open is npos, so the description is the whole
  // filter and nothing is appended.
  const auto open = filter.rfind(" (");
  const std::string_view description = filter.substr(0, open);
  if (const std::string* words = translation(texts, description)) {
    dialog.filter = *words + std::string(open == std::string_view::npos ? "" : filter.substr(open));
  }
  return dialog;
}

}  // namespace vestrane::kit
