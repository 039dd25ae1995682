#pragma once
// AppMetricaAnalyticsManager: the analytics manager the game places in its
// scenes. It hands every report to the engine's analytics sink unchanged and,
// for events that must not wait, asks the sink to send at once.
#include "game/analytics/AnalyticsManager.h"

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Managers {

class AppMetricaAnalyticsManager : public Quorvi::SDK::Analytics::Runtime::Core::AnalyticsManager {
public:
    void ReportEvent(const std::string& message, const Core::Parameters& parameters, bool force) override;

    static void Reflect(engine::Fields& f) { AnalyticsManager::Reflect(f); }
};

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Managers
