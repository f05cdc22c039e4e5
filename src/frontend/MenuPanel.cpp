#include "frontend/MenuPanel.h"

namespace tb {

TB_REGISTER_COMPONENT(MenuPanel)

}  // namespace tb
