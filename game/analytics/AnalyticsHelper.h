#pragma once
// Whether the device has any network to send events over.
#include "engine/services/Network.h"

namespace Quorvi::SDK::Analytics::Runtime::Core {

class AnalyticsHelper {
public:
    // True when the platform reports any network reachability (carrier data or
    // a local network), false when it reports none.
    static bool HasInternetConnection() { return engine::Network::IsReachable(); }
};

}  // namespace Quorvi::SDK::Analytics::Runtime::Core
