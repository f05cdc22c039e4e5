/*
 * Holds the one store pointer that game code goes through; a transaction scope remembers the store
 * it began on, so its end reaches that same store even if Use() switches meanwhile.
 */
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

Prefs::Transaction::Transaction() : m_store(g_store) {
    if (m_store) m_store->BeginTransaction();
}

Prefs::Transaction::Transaction(PrefStore& store) : m_store(&store) {
    m_store->BeginTransaction();
}

Prefs::Transaction::~Transaction() {
    if (m_store) m_store->EndTransaction();
}

}  // namespace tb
