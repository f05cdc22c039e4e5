/*
 * Shows the skip button on enabling and moves the timeline when a skip operation is called. Most
 * operation names share one handler that reads _timeToSkipTo, while SkipBtn1 has its own constant.
 */
#include "cutscenes/Skip.h"

#include "hud/UIManager.h"

namespace tb {

void Skip::Reflect(TypeBuilder<Skip>& t) {
    t.Field("_currentDirector", &Skip::_currentDirector);
    t.Field("_timeToSkipTo", &Skip::_timeToSkipTo);
    t.Field("SkipBtn", &Skip::SkipBtn);
    t.Op("SkipBtn1", &Skip::SkipBtn1);
    // These names differ but do the same; the target time comes from the component's field.
    for (const char* name : {"SkipBtn3", "Skipbtn5", "Skipbtn6", "Skipbtn6_1", "Skipbtn8", "Skipbtn8_1", "SkipBtn9",
                             "Skipbtn9_1", "Skipbtn9_2"})
        t.Op(name, &Skip::SkipToSetTime);
}

void Skip::OnEnable() {
    SkipBtn->SetActive(true);
}

void Skip::Jump(double seconds) {
    _currentDirector->SetTime(seconds);
}

void Skip::SkipBtn1() {
    // The first cut-scene's skip point is kept as the single-precision value it was set as.
    Jump(static_cast<double>(22.783333f));
    // UIManager::instance must be set before this runs.
    UIManager::instance->Skipbtn->SetActive(false);
}

void Skip::SkipToSetTime() {
    Jump(static_cast<double>(_timeToSkipTo));
}

TB_REGISTER_COMPONENT(Skip)

}  // namespace tb
