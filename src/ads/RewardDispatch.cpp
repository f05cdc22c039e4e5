/*
 * Carries out a reward by looking up its name in a fixed table. Controllers store their handlers
 * through Register, and Run either changes saved values itself or calls the handler of the
 * matching row. A row that needs its controller must therefore be registered before its reward is
 * paid.
 */
#include "ads/RewardDispatch.h"

#include <array>
#include <map>
#include <stdexcept>

#include "platform/prefs/PrefStore.h"
#include "platform/scene/Errors.h"

namespace tb {

namespace {

// An empty owner marks a row that takes no handler, and Register rejects it. Change the array size
// along with the rows, since a size too large would add blank rows.
constexpr std::array<RewardDispatch::Row, 8> kRows = {{
    {"UnlockLevel", "MainMenu_UIManager"},
    {"jeepUnlock", "MainMenu_UIManager"},
    {"UnlockAllLevel", "MainMenu_UIManager"},
    {"FreeCoins", ""},
    {"NewModeLevelUnlock", "MainMenu_UIManager"},
    {"DoubleCoins", "UI_Manager"},
    {"LicenseBuy", "UIManager"},
    {"Car2Buy", "UIManager"},
}};

// Built on first use, so Register can run from a static initialiser in any source file.
// std::less<> lets find take a string_view without building a string.
std::map<std::string, RewardDispatch::Handler, std::less<>>& Handlers() {
    static std::map<std::string, RewardDispatch::Handler, std::less<>> handlers;
    return handlers;
}

const RewardDispatch::Row* FindRow(std::string_view rewardType) {
    for (const auto& row : kRows)
        if (row.rewardType == rewardType) return &row;
    return nullptr;
}

void CallOwner(const RewardDispatch::Row& row) {
    auto it = Handlers().find(row.rewardType);
    // An empty handler counts as missing too.
    if (it == Handlers().end() || !it->second)
        throw MissingReference("missing reference to " + std::string(row.owner) + " for the reward \"" +
                               std::string(row.rewardType) + "\"");
    it->second();
}

// Counts down one per reward: a stored 3 becomes 2 and nothing more happens, while 1 becomes 0 and
// calls the handler.
void UnlockAllLevel(const RewardDispatch::Row& row) {
    Prefs::SetInt("UnlockAllText", Prefs::GetInt("UnlockAllText") - 1);
    if (Prefs::GetInt("UnlockAllText") == 0) CallOwner(row);
}

void FreeCoins() {
    Prefs::AddInt("Coins", 100);
}

}  // namespace

std::span<const RewardDispatch::Row> RewardDispatch::Rows() {
    return kRows;
}

bool RewardDispatch::Register(std::string_view rewardType, Handler handler) {
    const Row* row = FindRow(rewardType);
    if (!row || row->owner.empty())
        throw std::invalid_argument("no reward row \"" + std::string(rewardType) + "\" takes a handler");
    Handlers()[std::string(rewardType)] = std::move(handler);
    return true;
}

void RewardDispatch::Unregister(std::string_view rewardType) {
    if (auto it = Handlers().find(rewardType); it != Handlers().end()) Handlers().erase(it);
}

void RewardDispatch::Run(const std::string& rewardType) {
    // Every row is its own test, in table order; a row's effect runs before the next test.
    // What a reward stores is committed together.
    Prefs::Transaction reward;
    for (const Row& row : kRows) {
        // A name that matches no row has no effect and throws nothing.
        if (rewardType != row.rewardType) continue;
        if (row.rewardType == "FreeCoins")
            FreeCoins();
        else if (row.rewardType == "UnlockAllLevel")
            UnlockAllLevel(row);
        else
            CallOwner(row);
    }
}

}  // namespace tb
