#pragma once
#include "platform/x/detail/D.h"
