#include <stdexcept>

#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {
PrefStore* g_store = nullptr;
}

void Prefs::Use(PrefStore* store) {
    g_store = store;
}

PrefStore& Prefs::Store() {
    if (!g_store) throw std::logic_error("Prefs: no preference store is attached");
    return *g_store;
}

}  // namespace tb
