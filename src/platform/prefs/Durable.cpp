/*
 * Desktop variant: nothing is left to do after a commit.
 */
#include "platform/prefs/Durable.h"

namespace tb {

void KeepDurable(const std::filesystem::path&) {}

const char* JournalMode() {
    return "WAL";
}

}  // namespace tb
