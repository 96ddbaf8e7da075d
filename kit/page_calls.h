// The page's call surface, as text: the script that the window injects at
// document start, the script that answers one call, and the dialog filter in
// wxWidgets' wildcard form. Free of wxWidgets, so the texts are tested
// without a display. Pure functions; thread-safe.
//
// The page contract: before any page script runs, window.vestrane holds one
// function per operation of the table; each call posts one message
// {"id": n, "op": "<name>", "args": [...]} to the host channel and returns a
// Promise. The host answers with the direct reply to the message, where the
// channel offers one (reply_text()), or else with reply_script(); either resolves the promise
// with the result (a string or a boolean) or rejects it with an Error whose
// message is the failure text. window.vestrane can be neither replaced nor
// changed by the page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/bridge/dispatcher.h"
#include "app/json/json.h"

namespace vestrane::kit {

// The name of the script message channel the page posts its calls to.
inline constexpr std::string_view PAGE_CHANNEL = "vestrane";

// The document-start script that defines window.vestrane for these operations.
// The kit registers the channel before it injects this script, so the
// channel's own binding (window.<channel> or window.webkit.messageHandlers.<channel>)
// is in place when it runs.
std::string page_api_script(std::span<const bridge::Operation> operations);

// The script that settles the page's call `id` with `reply`. ASCII only.
std::string reply_script(const json::Value& id, const bridge::Reply& reply);

// The same answer as the direct reply to the call's message, which the
// call surface reads: [true, <result>] or [false, "<failure>"]. ASCII only.
std::string reply_text(const bridge::Reply& reply);

// "JSON Files (*.json)" -> "JSON Files (*.json)|*.json"; several patterns in
// the parentheses ("*.htm *.html") are joined with ';'. A filter without a
// pattern in parentheses matches every file.
std::string wx_wildcard(std::string_view filter);

}  // namespace vestrane::kit
