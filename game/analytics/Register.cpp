/*
 * Registers the concrete manager and its config by name; the abstract AnalyticsManager is left
 * out, as it can't be instantiated.
 */
#include "game/analytics/Register.h"

#include "game/analytics/AppMetricaAnalyticsManager.h"

void RegisterAnalyticsTypes() {
    using namespace Quorvi::SDK::Analytics::Runtime;
    engine::TypeRegistry::Register<AddOns::Managers::AppMetricaAnalyticsManager>("AppMetricaAnalyticsManager");
    engine::TypeRegistry::Register<Core::Config::AnalyticsConfig>("AnalyticsConfig");
}
