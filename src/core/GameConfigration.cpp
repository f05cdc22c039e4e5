/*
 * Pairs of static getters and setters, each pair sharing one key constant so that reads and writes
 * meet at the same entry. Values are stored as given, without a range check, and each getter
 * supplies its own default for an absent key.
 */
#include "core/GameConfigration.h"

#include "platform/prefs/PrefStore.h"

namespace tb {

void GameConfigration::SetCurrentLevel(int value) {
    Prefs::SetInt(currentLevel, value);
}
int GameConfigration::GetCurrentLevel() {
    return Prefs::GetInt(currentLevel, 0);
}

void GameConfigration::SetTotalLevel(int value) {
    Prefs::SetInt(TotalLevel, value);
}
int GameConfigration::GetTotalLevel() {
    return Prefs::GetInt(TotalLevel, 0);
}

void GameConfigration::SetJeep1(int value) {
    Prefs::SetInt(Jeep1, value);
}
int GameConfigration::GetJeep1() {
    return Prefs::GetInt(Jeep1, 1);
}

void GameConfigration::SetJeep2(int value) {
    Prefs::SetInt(Jeep2, value);
}
int GameConfigration::GetJeep2() {
    return Prefs::GetInt(Jeep2, 0);
}

void GameConfigration::SetJeep3(int value) {
    Prefs::SetInt(Jeep3, value);
}
int GameConfigration::GetJeep3() {
    return Prefs::GetInt(Jeep3, 0);
}

void GameConfigration::SetJeep4(int value) {
    Prefs::SetInt(Jeep4, value);
}
int GameConfigration::GetJeep4() {
    return Prefs::GetInt(Jeep4, 0);
}

void GameConfigration::SetJeep5(int value) {
    Prefs::SetInt(Jeep5, value);
}
int GameConfigration::GetJeep5() {
    return Prefs::GetInt(Jeep5, 0);
}

void GameConfigration::SetCoins(int value) {
    Prefs::SetInt(Coins, value);
}
int GameConfigration::GetCoins() {
    return Prefs::GetInt(Coins, 0);
}
// The store does the addition itself, so no read and write back is needed here; StorePurchase
// passes a negative delta to take a price off.
void GameConfigration::AddCoins(int delta) {
    Prefs::AddInt(Coins, delta);
}

}  // namespace tb
