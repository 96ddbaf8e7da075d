#include "kit/page_calls.h"

#include <sstream>

#include "app/bridge/files.h"

namespace vestrane::kit {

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
  return names;
}

std::string_view program_version() { return VESTRANE_VERSION; }

std::string about_facts_text(std::string_view version, const std::filesystem::path& data_folder) {
  json::Object facts;
  facts.set("version", json::Value::string(std::string(version)));
  facts.set("data_folder", json::Value::string(bridge::files::path_to_utf8(data_folder)));
  return json::write_compact(json::Value::object(std::move(facts)));
}

// The array written around the result, which is not copied on the way.
std::string reply_text(const bridge::Reply& reply) {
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

}  // namespace vestrane::kit
