#pragma once
// Named accessors over the timed-mode keys of the preference store (the class name keeps the
// game's own spelling). Every call is one store access; there is no caching.
#include <string_view>

namespace tb {

class GameConfigration {
public:
    GameConfigration() = delete;

    static void SetCurrentLevel(int value);
    static int GetCurrentLevel();
    static void SetTotalLevel(int value);
    static int GetTotalLevel();
    static void SetJeep1(int value);
    static int GetJeep1();  // absent reads 1: the first garage vehicle is owned from the start
    static void SetJeep2(int value);
    static int GetJeep2();
    static void SetJeep3(int value);
    static int GetJeep3();
    static void SetJeep4(int value);
    static int GetJeep4();
    static void SetJeep5(int value);
    static int GetJeep5();
    static void SetCoins(int value);
    static int GetCoins();
    static void AddCoins(int delta);  // held at the integer limits

private:
    // The timed level index; not the story key "CurrentLevel".
    static constexpr std::string_view currentLevel = "CurrentLevels";
    static constexpr std::string_view TotalLevel = "TotalLevel";
    static constexpr std::string_view Coins = "Coins";
    static constexpr std::string_view Jeep1 = "Jeep1";
    static constexpr std::string_view Jeep2 = "Jeep2";
    static constexpr std::string_view Jeep3 = "Jeep3";
    static constexpr std::string_view Jeep4 = "Jeep4";
    static constexpr std::string_view Jeep5 = "Jeep5";
};

}  // namespace tb
