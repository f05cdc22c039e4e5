#pragma once
// Everything the UI layer offers, for code that builds or drives screens.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/TouchLayout.h"
#include "platform/ui/TouchLookArea.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScenario.h"
#include "platform/ui/UiSystem.h"
