#pragma once
// AnalyticsConfig: whether analytics reports are sent at all, and whether
// each sent report is also written to the log as a readable line.
#include "engine/reflect/Assets.h"

namespace Quorvi::SDK::Analytics::Runtime::Core::Config {

class AnalyticsConfig : public engine::Asset {
public:
    bool isEnabled = false;
    bool isLogging = false;

    bool IsEnabled() const { return isEnabled; }
    bool IsLogging() const { return isLogging; }

    static void Reflect(engine::Fields& f) {
        Asset::Reflect(f);
        f.Add("isEnabled", &AnalyticsConfig::isEnabled).Add("isLogging", &AnalyticsConfig::isLogging);
    }
};

}  // namespace Quorvi::SDK::Analytics::Runtime::Core::Config
