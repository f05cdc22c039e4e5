#pragma once
// Turns the reward type of a finished rewarded ad into its game effect. The rows are tested
// in a fixed order on the exact string; at most one matches. Two rows act on saved state
// here ("FreeCoins", and the counter of "UnlockAllLevel"); the others call operations of the
// menu and HUD controllers, which register a handler for their row:
//
//   RewardDispatch::Register("UnlockLevel", [] { MainMenu_UIManager::instance->LevelUnlocked(); });
//
// "UnlockAllLevel" registers the step taken when the counter reaches 0 (UnlockAllLevelsFunc,
// then deactivating UnlockAllLevelBtn and UnlockLevelBtn). A row whose controller is absent,
// or not registered, throws MissingReference, which stops the dispatch at that row.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tb {

class RewardDispatch {
public:
    using Handler = std::function<void()>;

    struct Row {
        std::string_view rewardType;
        std::string_view owner;  // the controller whose operation the row calls
    };
    // The rows in dispatch order.
    static std::span<const Row> Rows();

    // Throws std::invalid_argument for a name that is not a row. Returns true, so a
    // registration can be a static initialiser. A later registration replaces an earlier one.
    static bool Register(std::string_view rewardType, Handler handler);
    static void Unregister(std::string_view rewardType);

    // Main thread, from the facade's reward-received handler.
    static void Run(const std::string& rewardType);
};

}  // namespace tb
