#pragma once
// Parses the words of one non-empty line into a command. Throws SyntaxError.
#include <vector>

#include "platform/scenario/ScenarioScript.h"
#include "platform/scenario/WordCursor.h"

namespace tb::scenario {

Command ParseCommand(const std::vector<Word>& words);
Condition ParseCondition(WordCursor& cursor);

}  // namespace tb::scenario
