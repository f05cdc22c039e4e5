/*
 * Makes its object persistent in Awake, ahead of its Start stage.
 */
#include "ads/dontDestroyAds.h"

namespace tb {

void dontDestroyAds::Awake() {
    GameObject::DontDestroyOnLoad(gameObject());
}

TB_REGISTER_COMPONENT(dontDestroyAds)

}  // namespace tb
