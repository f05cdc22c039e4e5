#pragma once
// What the game asks of the platform itself: quitting, opening an outside address, its
// application identifier.
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class Application {
public:
    static void Quit();
    static std::string identifier();
    // Opens an http or https address in the user's browser, started without a shell; any
    // other address is refused with a log line. Headless runs only record it.
    static bool OpenURL(std::string_view url);
    static const std::vector<std::string>& openedUrls();

    static void SetHeadless(bool headless);
    static bool headless();
};

// True for a plain http:// or https:// address without blanks or control characters.
bool IsSafeWebAddress(std::string_view url);

}  // namespace tb
