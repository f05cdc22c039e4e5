#pragma once
// The made-up ads the simulated network shows: a brand, a line to sell it and a palette for a
// painted landscape. Nothing is loaded from anywhere: the pictures are drawn from these colours.
#include <string>

#include "platform/render/RenderTypes.h"

namespace tb {

struct AdCreative {
    std::string title;     // the advertiser: "Summit Grip Tyres"
    std::string headline;  // big words over the picture
    std::string tagline;   // under the title
    std::string action;    // the call-to-action button
    Color skyTop, skyBottom, sun, farHills, nearHills, accent;
};

int AdCreativeCount();
// The creatives in turn: any index, negative too, picks one.
const AdCreative& AdCreativeAt(int index);

}  // namespace tb
