#pragma once
// A valid ad configuration for tests: distinctive key and unit ids, so a test can look for
// them in the log.
#include <string>

#include "platform/ads/AdConfig.h"

namespace tb::test {

inline AdConfig TestAdConfig() {
    AdConfig c;
    c.sdkKey = "TestKey_" + std::string(70, 'x') + "_END_KEY";
    c.units =
        AdUnits{"1111aaaa1111aaaa", "2222bbbb2222bbbb", "3333cccc3333cccc", "4444dddd4444dddd", "5555eeee5555eeee"};
    c.network.latency = 0.5;
    c.network.initLatency = 0.1;
    c.network.countdown = 5;
    return c;
}

}  // namespace tb::test
