#pragma once
#include <vector>

#include "platform/x/X.h"
