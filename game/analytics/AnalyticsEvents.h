#pragma once
// The analytics event catalogue: for each event its name, whether it asks
// the service to send at once, its parameters in order and its value tables
// (enum member -> the text sent). Integers are sent as numbers, everything
// else as text; booleans as "true" / "false".
//
//   level_start   (sent at once)  level_number, level_name (lower case),
//                 level_count, level_diff, level_loop, level_random, level_type
//   level_finish  (sent at once)  the seven above, then result, time,
//                 progress, continue
//   video_ads_available / video_ads_started / video_ads_watch
//                 ad_type, placement, result, connection  (built, never sent)
//   rate_us       show_reason, rate_result                (never reported)
//   technical     (sent at once) step_name, first_start  (never reported)
//
// A member without a text in its table makes PrepareParameters throw
// std::out_of_range, which reaches the reporting code.
#include <map>
#include <stdexcept>
#include <string>

#include "engine/reflect/Type.h"
#include "game/analytics/AnalyticsEventBase.h"

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events {

using Quorvi::SDK::Analytics::Runtime::Core::Event::AnalyticsEventBase;
using Quorvi::SDK::Analytics::Runtime::Core::Event::Parameters;

template <typename E>
using ValueTable = std::map<E, std::string>;

// The text of `value`, or std::out_of_range naming the missing member.
template <typename E>
const std::string& TableText(const ValueTable<E>& table, E value) {
    auto it = table.find(value);
    if (it == table.end())
        throw std::out_of_range("analytics: no text for value " + std::to_string(static_cast<int>(value)));
    return it->second;
}

inline std::string BoolText(bool b) { return b ? "true" : "false"; }
// ASCII letters to lower case; other bytes as they are.
std::string ToLowerText(std::string s);

ValueTable<CustomEnums::LevelDiffType> LevelDiffTable();
ValueTable<CustomEnums::LevelType> LevelTypeTable();
ValueTable<CustomEnums::GameResultType> GameResultTable();

namespace LevelStart {
class LevelStartEvent : public AnalyticsEventBase<LevelStartEventData> {
public:
    explicit LevelStartEvent(SendFn send);
    bool IsForcePush() const override { return true; }
    std::string EventKey() const override { return "level_start"; }
    Parameters PrepareParameters(const LevelStartEventData& data) const override;

private:
    ValueTable<CustomEnums::LevelDiffType> difficulty;
    ValueTable<CustomEnums::LevelType> levelType;
};
}  // namespace LevelStart

namespace LevelFinish {
class LevelFinishEvent : public AnalyticsEventBase<LevelFinishEventData> {
public:
    explicit LevelFinishEvent(SendFn send);
    bool IsForcePush() const override { return true; }
    std::string EventKey() const override { return "level_finish"; }
    Parameters PrepareParameters(const LevelFinishEventData& data) const override;

private:
    ValueTable<CustomEnums::LevelType> levelType;
    ValueTable<CustomEnums::GameResultType> result;
    ValueTable<CustomEnums::LevelDiffType> difficulty;
};
}  // namespace LevelFinish

namespace RateUs {
class RateUsEvent : public AnalyticsEventBase<RateUsEventData> {
public:
    explicit RateUsEvent(SendFn send);
    bool IsForcePush() const override { return false; }
    std::string EventKey() const override { return "rate_us"; }
    Parameters PrepareParameters(const RateUsEventData& data) const override;

private:
    ValueTable<RateUsShowReasonType> showReason;
};
}  // namespace RateUs

namespace Technical {
class TechnicalEvent : public AnalyticsEventBase<TechnicalEventData> {
public:
    explicit TechnicalEvent(SendFn send);
    bool IsForcePush() const override { return true; }
    std::string EventKey() const override { return "technical"; }
    Parameters PrepareParameters(const TechnicalEventData& data) const override;

private:
    ValueTable<TechnicalStepType> stepName;
};
}  // namespace Technical

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events

namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics {

using Quorvi::SDK::Analytics::Runtime::AddOns::Events::ValueTable;
using Quorvi::SDK::Analytics::Runtime::Core::Event::AnalyticsEventBase;
using Quorvi::SDK::Analytics::Runtime::Core::Event::Parameters;

ValueTable<Quorvi::SDK::ADS::Runtime::Core::AdType> AdTypeTable();
ValueTable<AdPlacement> AdPlacementTable();

// The three ad events share their shape; each holds its own tables.
template <typename Data, typename R>
class VideoAdsEventBase : public AnalyticsEventBase<Data> {
public:
    VideoAdsEventBase(typename AnalyticsEventBase<Data>::SendFn send, const char* key, ValueTable<R> results)
        : AnalyticsEventBase<Data>(std::move(send)),
          key_(key),
          adType(AdTypeTable()),
          placement(AdPlacementTable()),
          result(std::move(results)) {}
    bool IsForcePush() const override { return false; }
    std::string EventKey() const override { return key_; }
    Parameters PrepareParameters(const Data& data) const override {
        using Quorvi::SDK::Analytics::Runtime::AddOns::Events::BoolText;
        using Quorvi::SDK::Analytics::Runtime::AddOns::Events::TableText;
        Parameters p;
        p.emplace_back("ad_type", TableText(adType, data.AdType));
        p.emplace_back("placement", TableText(placement, data.Placement));
        p.emplace_back("result", TableText(result, data.Result));
        p.emplace_back("connection", BoolText(data.Connection));
        return p;
    }

private:
    std::string key_;
    ValueTable<Quorvi::SDK::ADS::Runtime::Core::AdType> adType;
    ValueTable<AdPlacement> placement;
    ValueTable<R> result;
};

class VideoAdsAvailableEvent : public VideoAdsEventBase<VideoAdsAvailableEventData, VideoAdsAvailableEventResultType> {
public:
    explicit VideoAdsAvailableEvent(SendFn send);
};
class VideoAdsStartedEvent : public VideoAdsEventBase<VideoAdsStartedEventData, VideoAdsStartedEventResultType> {
public:
    explicit VideoAdsStartedEvent(SendFn send);
};
class VideoAdsWatchEvent : public VideoAdsEventBase<VideoAdsWatchEventData, VideoAdsWatchEventResultType> {
public:
    explicit VideoAdsWatchEvent(SendFn send);
};

}  // namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics
