/*
 * Keeps the list of enabled targets: OnEnable adds the component, OnDisable removes it, and all()
 * exposes the list that NavigationHud walks to place its markers.
 */
#include "platform/nav/NavigationTarget.h"

#include "platform/graphics/LiveList.h"

namespace tb {
namespace {

LiveList<NavigationTarget>& Live() {
    // Built on first call, so it doesn't depend on static initialization order between files.
    static LiveList<NavigationTarget> list;
    return list;
}

}  // namespace

void NavigationTarget::Reflect(TypeBuilder<NavigationTarget>& t) {
    t.Field("label", &NavigationTarget::label);
    t.Field("color", &NavigationTarget::color);
    t.Field("heightOffset", &NavigationTarget::heightOffset);
}

const std::vector<NavigationTarget*>& NavigationTarget::all() {
    return Live().items();
}
void NavigationTarget::OnEnable() {
    Live().Add(this);
}
void NavigationTarget::OnDisable() {
    Live().Remove(this);
}

TB_REGISTER_COMPONENT(NavigationTarget)

}  // namespace tb
