/*
 * Writes the starting preferences inside one transaction; the key tested first is among those
 * written, so later calls return early.
 */
#include "core/FirstRun.h"

#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

void SeedFirstRun() {
    if (Prefs::HasKey("TotalNewModeLevel")) return;
    Prefs::Transaction firstRun;
    Prefs::SetInt("UnlockAllText", 3);
    Prefs::SetInt("RateUs", 0);
    Prefs::SetInt("RateUsYes", 0);
    Prefs::SetInt("TotalNewModeLevel", 1);
    Prefs::SetInt("CurrentLevel", 0);
    Log::Write("SETTING YOLO IN");
}

}  // namespace tb
