#include "platform/application/Browser.h"

#include <emscripten/emscripten.h>

#include "platform/log/Log.h"

namespace tb {
namespace {

// A new tab, cut off from the game's page; 0 where there is no page to ask (node). With
// "noopener" the browser hands back no tab, so a blocked pop-up cannot be told from one shown.
// clang-format off
EM_JS(int, OpenTab, (const char* url), {
    if (typeof window === "undefined" || !window.open) return 0;
    window.open(UTF8ToString(url), "_blank", "noopener");
    return 1;
});
// clang-format on

}  // namespace

bool OpenInBrowser(const std::string& url) {
    if (OpenTab(url.c_str()) != 0) return true;
    Log::Write("Cannot open a browser tab here (no page)");
    return false;
}

}  // namespace tb
