/*
 * Keeps the one process-wide pointer to the attached SDK, which Use replaces or, given null,
 * clears.
 */
#include "platform/ads/AdSdk.h"

#include <stdexcept>

namespace tb {

namespace {
AdSdk* g_sdk = nullptr;
}

void AdSdk::Use(AdSdk* sdk) {
    g_sdk = sdk;
}

AdSdk& AdSdk::Current() {
    if (!g_sdk) throw std::logic_error("no ad SDK is attached");
    return *g_sdk;
}

AdSdk* AdSdk::TryCurrent() {
    return g_sdk;
}

}  // namespace tb
