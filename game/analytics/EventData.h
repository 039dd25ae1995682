/*
 * Plain value records, one per kind of event, that callers fill field by field before reporting.
 * The level, rating and technical records stand alone, while the three video ad records share one
 * template and differ in their result enum. Nothing here validates a field, so one left unset goes
 * on with its default.
 */
#pragma once
// The data records analytics events are filled from. Everything starts at
// zero, false or empty.
#include <string>

#include "game/analytics/AnalyticsEnums.h"

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::LevelStart {

struct LevelStartEventData {
    int LevelNumber = 0;
    std::string LevelName;  // sent in lower case
    int LevelCount = 0;
    CustomEnums::LevelDiffType LevelDiff = CustomEnums::LevelDiffType::None;
    int LevelLoop = 0;
    bool LevelRandom = false;
    CustomEnums::LevelType LevelType = CustomEnums::LevelType::Level;
};

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::LevelStart

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::LevelFinish {

// The seven level-start fields, then the outcome.
struct LevelFinishEventData {
    // Repeated from LevelStartEventData, not inherited: a field added there must be added here by
    // hand, and a start record can't be passed as a finish record.
    int LevelNumber = 0;
    std::string LevelName;
    int LevelCount = 0;
    CustomEnums::LevelDiffType LevelDiff = CustomEnums::LevelDiffType::None;
    int LevelLoop = 0;
    bool LevelRandom = false;
    CustomEnums::LevelType LevelType = CustomEnums::LevelType::Level;
    CustomEnums::GameResultType Result = CustomEnums::GameResultType::None;
    int Time = 0;      // whole seconds
    int Progress = 0;  // percent
    int Continue = 0;
};

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::LevelFinish

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::RateUs {
struct RateUsEventData {
    RateUsShowReasonType ShowReason = RateUsShowReasonType::None;
    // An unfilled record also holds 0, so 0 alone doesn't show that a rating was given.
    int RateResult = 0;
};
}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::RateUs

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::Technical {
struct TechnicalEventData {
    TechnicalStepType StepType = TechnicalStepType::None;
    bool FirstStart = false;
};
}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::Technical

namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics {

// R must have an enumerator called None, or the default below doesn't compile.
template <typename R>
struct VideoAdsEventData {
    // The type is written out in full because the member has the same name.
    Quorvi::SDK::ADS::Runtime::Core::AdType AdType = Quorvi::SDK::ADS::Runtime::Core::AdType::None;
    Quorvi::SDK::ADS::Runtime::AddOns::AdPlacement Placement = Quorvi::SDK::ADS::Runtime::AddOns::AdPlacement::None;
    R Result = R::None;
    bool Connection = false;
};
// Each binds its own result enum, so assigning another ad event's result doesn't compile.
struct VideoAdsAvailableEventData : VideoAdsEventData<VideoAdsAvailableEventResultType> {};
struct VideoAdsStartedEventData : VideoAdsEventData<VideoAdsStartedEventResultType> {};
struct VideoAdsWatchEventData : VideoAdsEventData<VideoAdsWatchEventResultType> {};

}  // namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics
