#pragma once
// Buying with coins: the price leaves the balance and the thing bought is owned in one commit,
// so no moment of a kill can take the coins without the purchase.
#include <string_view>

namespace tb {

// Takes `price` from the coins and stores `ownedKey` as 1. The caller has checked the balance.
void StorePurchase(std::string_view ownedKey, int price);

}  // namespace tb
