/*
 * Holds a fixed table of invented ads and hands them out by index, wrapping round at both ends.
 */
#include "platform/adview/AdCreative.h"

#include <array>

namespace tb {

namespace {
// Maps channels of 0 to 255 onto 0 to 1, fully opaque.
Color Rgb(int r, int g, int b) {
    return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f);
}

const std::array<AdCreative, 3>& Creatives() {
    // Built on the first call and kept until the program ends, so references from AdCreativeAt
    // stay valid.
    static const std::array<AdCreative, 3> all{{
        {"Summit Grip Tyres", "GRIP ANY TRAIL", "All-terrain tyres, fitted free this month", "SHOP NOW",
         Rgb(255, 140, 90), Rgb(255, 214, 150), Rgb(255, 246, 214), Rgb(170, 92, 96), Rgb(84, 48, 66),
         Rgb(235, 84, 46)},
        {"Camp Roast Coffee", "WAKE UP ON TOP", "Fresh beans delivered to any campsite", "ORDER", Rgb(70, 130, 210),
         Rgb(180, 220, 245), Rgb(255, 250, 230), Rgb(96, 140, 170), Rgb(40, 78, 92), Rgb(156, 98, 58)},
        {"Ridge Quest", "BUILD YOUR BASE CAMP", "Free to play  \u2605\u2605\u2605\u2605\u2606  4.6", "INSTALL",
         Rgb(40, 170, 160), Rgb(190, 240, 200), Rgb(255, 255, 210), Rgb(70, 150, 90), Rgb(28, 88, 58),
         Rgb(46, 120, 230)},
    }};
    return all;
}
}  // namespace

int AdCreativeCount() {
    return static_cast<int>(Creatives().size());
}

const AdCreative& AdCreativeAt(int index) {
    const int n = AdCreativeCount();
    // The remainder of a negative number is not positive in C++, hence the second step: with three
    // ads, -1 gives -1, then 2, and 3 gives 0.
    return Creatives()[static_cast<std::size_t>(((index % n) + n) % n)];
}

}  // namespace tb
