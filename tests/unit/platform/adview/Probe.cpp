// The UI tests' probe component, registered once in this binary too.
#include "../ui/UiTestSupport.h"

namespace tb::test {
TB_REGISTER_COMPONENT(UiProbe)
}  // namespace tb::test
