#pragma once
// Hands a checked http or https address to the user's browser: xdg-open on the desktop, a new
// tab in the browser build. False, with a log line, when none can be had.
#include <string>

namespace tb {

bool OpenInBrowser(const std::string& url);

}  // namespace tb
