/*
 * Exposes a garage vehicle's lock flag, price and lock mark by name through reflection.
 */
#include "frontend/vehicleUnlock.h"

namespace tb {

void vehicleUnlock::Reflect(TypeBuilder<vehicleUnlock>& t) {
    t.Field("locked", &vehicleUnlock::locked);
    t.Field("price", &vehicleUnlock::price);
    t.Field("locksUI", &vehicleUnlock::locksUI);
}

TB_REGISTER_COMPONENT(vehicleUnlock)

}  // namespace tb
