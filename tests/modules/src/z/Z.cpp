// Reaches platform_x only through game_y; names a header of its own folder and a library's.
#include "z/Z.h"
#include "nlohmann/json.hpp"
#include "platform/x/detail/D.h"
#include "y/Y.h"
