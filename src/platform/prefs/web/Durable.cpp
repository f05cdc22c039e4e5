#include "platform/prefs/Durable.h"

#include <emscripten/emscripten.h>

namespace tb {
namespace {

// The page's copy to IndexedDB (src/platform/app/web/PageFiles.js); under node the files are
// the host's own already, and there is no such copy to start.
// clang-format off
EM_JS(void, SaveFiles, (), {
    if (Module["tbSaveFiles"]) Module["tbSaveFiles"]();
});
// clang-format on

}  // namespace

void KeepDurable(const std::filesystem::path&) {
    SaveFiles();
}

const char* JournalMode() {
    return "DELETE";
}

}  // namespace tb
