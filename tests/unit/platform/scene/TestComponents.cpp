/*
 * Registers both recording components, so scene files can name their types.
 */
#include "TestComponents.h"

namespace tb::test {
TB_REGISTER_COMPONENT(Recorder)
TB_REGISTER_COMPONENT(Early)
}  // namespace tb::test
