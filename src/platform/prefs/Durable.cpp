#include "platform/prefs/Durable.h"

namespace tb {

void KeepDurable(const std::filesystem::path&) {}

}  // namespace tb
