/*
 * Makes the two menu flags available to scenes by name.
 */
#include "platform/ui/NavHint.h"

namespace tb {

void NavHint::Reflect(TypeBuilder<NavHint>& t) {
    t.Field("back", &NavHint::back);
    t.Field("first", &NavHint::first);
}

TB_REGISTER_COMPONENT(NavHint)

}  // namespace tb
