/*
 * Registers the two counting test components with the component system.
 */
#include "Probes.h"

namespace tb::test {
TB_REGISTER_COMPONENT(CallCounter)
TB_REGISTER_COMPONENT(EnableCounter)
}  // namespace tb::test
