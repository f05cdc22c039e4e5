#include "UiTestSupport.h"

namespace tb::test {
TB_REGISTER_COMPONENT(UiProbe)
}  // namespace tb::test
