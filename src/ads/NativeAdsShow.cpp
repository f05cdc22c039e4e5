#include "ads/NativeAdsShow.h"

#include "ads/AdManager.h"

namespace tb {

// No facade: the missing reference stops this start with one log line.
void NativeAdsShow::Start() {
    AdManager::instance->ShowMRec();
}

TB_REGISTER_COMPONENT(NativeAdsShow)

}  // namespace tb
