#pragma once
// AnalyticsManager: the one place analytics reports leave the game.
//
// Gameplay code fills a data record and reports it through one of the event
// objects, which live for the whole run whether or not a manager is in the
// scene:
//
//     LevelStartEventData d;  d.LevelNumber = 3;  ...
//     AnalyticsManager::LevelStartEvent().Report(d);
//
// Every event sends through Report(): with no manager registered it warns
// "AnalyticsManager not found!" and drops the report; with analytics
// switched off in the manager's config it drops it silently; otherwise the
// concrete manager's ReportEvent sends it and, with logging on, one line
//     <color=green>level_start</color>: <color=grey><b>level_number</b></color>=3; ...
// goes to the info log. A manager without a config counts as switched off
// and says so once.
#include <string>

#include "game/analytics/AnalyticsConfig.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/core/SingletonPlugIn.h"

namespace Quorvi::SDK::Analytics::Runtime::Core {

using Event::Parameters;

class AnalyticsManager : public Quorvi::SDK::Core::Singletons::SingletonPlugIn<AnalyticsManager> {
public:
    engine::Ref<Config::AnalyticsConfig> config;

    static AddOns::Events::LevelFinish::LevelFinishEvent& LevelFinishEvent();
    static AddOns::Events::LevelStart::LevelStartEvent& LevelStartEvent();
    static Quorvi::SDK::ADS::Runtime::AddOns::Analytics::VideoAdsAvailableEvent& VideoAdsAvailableEvent();
    static Quorvi::SDK::ADS::Runtime::AddOns::Analytics::VideoAdsStartedEvent& VideoAdsStartedEvent();
    static Quorvi::SDK::ADS::Runtime::AddOns::Analytics::VideoAdsWatchEvent& VideoAdsWatchEvent();

    // The send callback of every event.
    static void Report(const std::string& message, const Parameters& parameters, bool force);

    // The readable log line for a report.
    static std::string DebugLine(const std::string& message, const Parameters& parameters);

    virtual void ReportEvent(const std::string& message, const Parameters& parameters, bool force) = 0;

    static void Reflect(engine::Fields& f) {
        SingletonPlugIn::Reflect(f);
        f.Add("config", &AnalyticsManager::config);
    }

private:
    bool warnedNoConfig = false;
};

}  // namespace Quorvi::SDK::Analytics::Runtime::Core
