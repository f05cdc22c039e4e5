/*
 * Puts the coin deduction and the ownership flag under one transaction object spanning the
 * function.
 */
#include "core/Purchase.h"

#include "core/GameConfigration.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

void StorePurchase(std::string_view ownedKey, int price) {
    Prefs::Transaction purchase;
    GameConfigration::AddCoins(-price);
    Prefs::SetInt(ownedKey, 1);
}

}  // namespace tb
