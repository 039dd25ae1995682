/*
 * Hands the event to the sink before asking for its buffer to be sent, so a forced report can
 * leave with that same send.
 */
#include "game/analytics/AppMetricaAnalyticsManager.h"

#include "engine/services/AnalyticsSink.h"

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Managers {

void AppMetricaAnalyticsManager::ReportEvent(const std::string& message, const Core::Parameters& parameters,
                                             bool force) {
    engine::AnalyticsSink::ReportEvent(message, parameters);
    if (force) engine::AnalyticsSink::SendEventsBuffer();
}

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Managers
