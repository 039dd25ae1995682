/*
 * Connects the five typed events to whichever manager is registered at the moment of sending. The
 * event objects hold the address of the static Report, not a manager, so they can be built before
 * one wakes and stay usable after it is destroyed. Report looks up the manager and its config
 * afresh on each call, then sends through the virtual ReportEvent.
 */
#include "game/analytics/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Quorvi::SDK::Analytics::Runtime::Core {

namespace {

namespace Ads = Quorvi::SDK::ADS::Runtime::AddOns::Analytics;
namespace Events = AddOns::Events;

// Built together on first use, in this order, each sending through Report.
struct EventObjects {
    Events::LevelFinish::LevelFinishEvent levelFinish{&AnalyticsManager::Report};
    Events::LevelStart::LevelStartEvent levelStart{&AnalyticsManager::Report};
    Ads::VideoAdsAvailableEvent videoAdsAvailable{&AnalyticsManager::Report};
    Ads::VideoAdsStartedEvent videoAdsStarted{&AnalyticsManager::Report};
    Ads::VideoAdsWatchEvent videoAdsWatch{&AnalyticsManager::Report};
};

EventObjects& Objects() {
    // Asking for one event builds all five; later calls return references to the same objects.
    static EventObjects objects;
    return objects;
}

std::string ValueText(const engine::AnalyticsValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    // A value holding neither int nor string would make std::get throw std::bad_variant_access.
    return std::get<std::string>(v);
}

}  // namespace

Events::LevelFinish::LevelFinishEvent& AnalyticsManager::LevelFinishEvent() { return Objects().levelFinish; }
Events::LevelStart::LevelStartEvent& AnalyticsManager::LevelStartEvent() { return Objects().levelStart; }
Ads::VideoAdsAvailableEvent& AnalyticsManager::VideoAdsAvailableEvent() { return Objects().videoAdsAvailable; }
Ads::VideoAdsStartedEvent& AnalyticsManager::VideoAdsStartedEvent() { return Objects().videoAdsStarted; }
Ads::VideoAdsWatchEvent& AnalyticsManager::VideoAdsWatchEvent() { return Objects().videoAdsWatch; }

std::string AnalyticsManager::DebugLine(const std::string& message, const Parameters& parameters) {
    std::string line = "<color=green>" + message + "</color>: ";
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Separates pairs without a trailing "; ": two pairs give "a=1; b=2" inside the markup,
        // and an empty list leaves just the message and ": ".
        if (i > 0) line += "; ";
        line += fmt::format("<color=grey><b>{0}</b></color>={1}", parameters[i].first, ValueText(parameters[i].second));
    }
    return line;
}

void AnalyticsManager::Report(const std::string& message, const Parameters& parameters, bool force) {
    AnalyticsManager* manager = I();
    if (!manager) {
        engine::Log::Warning("AnalyticsManager not found!");
        return;
    }
    const Config::AnalyticsConfig* cfg = manager->config.Get();
    if (!cfg) {
        if (!manager->warnedNoConfig)
            engine::Log::Error("AnalyticsManager on \"" + manager->gameObject()->name() +
                               "\" has no config; analytics reports are dropped");
        // Kept per manager instance, so a replacement manager without a config logs its own error.
        manager->warnedNoConfig = true;
        return;
    }
    if (!cfg->isEnabled) return;
    manager->ReportEvent(message, parameters, force);
    // Reached after sending, so switching logging off changes nothing about what is sent.
    if (cfg->isLogging) engine::Log::Info(DebugLine(message, parameters));
}

}  // namespace Quorvi::SDK::Analytics::Runtime::Core
