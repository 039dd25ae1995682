/*
 * Builds the value tables and turns event records into ordered parameter lists. Constructors pass
 * the send callback to the base class and fill the tables once; PrepareParameters then only reads
 * them. For the two level events, the base class's Report builds the list before it calls the
 * callback, so a lookup that throws leaves nothing sent and OnReported uncalled.
 */
#include "game/analytics/AnalyticsEvents.h"

#include <cctype>

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events {

using namespace CustomEnums;

// Works on its own copy, so the caller's string stays unchanged. The cast to unsigned char is
// needed because std::tolower is undefined for negative values, which bytes above 127 become where
// char is signed.
std::string ToLowerText(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keyed by member because the enum's numbers have gaps (0, 3, 5, 7). A value outside the rows,
// such as 4, makes TableText throw.
ValueTable<LevelDiffType> LevelDiffTable() {
    return {{LevelDiffType::None, "none"},
            {LevelDiffType::Easy, "easy"},
            {LevelDiffType::Normal, "normal"},
            {LevelDiffType::Hard, "hard"}};
}
// A new LevelType member needs a row here, or both level events throw for it.
ValueTable<LevelType> LevelTypeTable() { return {{LevelType::Level, "level"}}; }
ValueTable<GameResultType> GameResultTable() {
    return {{GameResultType::None, "none"},
            {GameResultType::Win, "win"},
            {GameResultType::Lose, "lose"},
            {GameResultType::Leave, "leave"}};
}

namespace {
// The seven parameters both level events start with.
template <typename D>
void AddLevelParameters(Parameters& p, const D& d, const ValueTable<LevelDiffType>& difficulty,
                        const ValueTable<LevelType>& levelType) {
    p.emplace_back("level_number", d.LevelNumber);
    // The name is free text, so it is lowered here; the table texts are already lower case.
    p.emplace_back("level_name", ToLowerText(d.LevelName));
    p.emplace_back("level_count", d.LevelCount);
    // A throw here or at level_type drops the half-filled list as the exception unwinds.
    p.emplace_back("level_diff", TableText(difficulty, d.LevelDiff));
    p.emplace_back("level_loop", d.LevelLoop);
    p.emplace_back("level_random", BoolText(d.LevelRandom));
    p.emplace_back("level_type", TableText(levelType, d.LevelType));
}
}  // namespace

namespace LevelStart {
// The base takes over the callback, so later code must use SendEvent, not the moved-from argument.
LevelStartEvent::LevelStartEvent(SendFn send)
    : AnalyticsEventBase(std::move(send)), difficulty(LevelDiffTable()), levelType(LevelTypeTable()) {}

Parameters LevelStartEvent::PrepareParameters(const LevelStartEventData& data) const {
    Parameters p;
    AddLevelParameters(p, data, difficulty, levelType);
    return p;
}
}  // namespace LevelStart

namespace LevelFinish {
LevelFinishEvent::LevelFinishEvent(SendFn send)
    : AnalyticsEventBase(std::move(send)),
      levelType(LevelTypeTable()),
      result(GameResultTable()),
      difficulty(LevelDiffTable()) {}

// The shared seven come first, so result is the eighth of eleven parameters. A won Hard level
// gives level_diff "hard" and result "win".
Parameters LevelFinishEvent::PrepareParameters(const LevelFinishEventData& data) const {
    Parameters p;
    AddLevelParameters(p, data, difficulty, levelType);
    p.emplace_back("result", TableText(result, data.Result));
    p.emplace_back("time", data.Time);
    p.emplace_back("progress", data.Progress);
    p.emplace_back("continue", data.Continue);
    return p;
}
}  // namespace LevelFinish

namespace RateUs {
RateUsEvent::RateUsEvent(SendFn send)
    : AnalyticsEventBase(std::move(send)),
      showReason({{RateUsShowReasonType::None, "none"},
                  {RateUsShowReasonType::NewVersion, "new_version"},
                  {RateUsShowReasonType::NewPlayer, "new_player"}}) {}

// Only the reason goes through a table; RateResult is passed on unconverted.
Parameters RateUsEvent::PrepareParameters(const RateUsEventData& data) const {
    Parameters p;
    p.emplace_back("show_reason", TableText(showReason, data.ShowReason));
    p.emplace_back("rate_result", data.RateResult);
    return p;
}
}  // namespace RateUs

namespace Technical {
// The number in each text follows the member's name, not its enum value: Step1_DataDistributor is
// 3 but maps to "01_data_distributor". Row order has no effect, as the map sorts by key.
TechnicalEvent::TechnicalEvent(SendFn send)
    : AnalyticsEventBase(std::move(send)),
      stepName({{TechnicalStepType::None, "none"},
                {TechnicalStepType::Step2_TimerDistributor, "02_timer_distributor"},
                {TechnicalStepType::Step1_DataDistributor, "01_data_distributor"},
                {TechnicalStepType::Step3_LevelChanger, "03_level_changer"},
                {TechnicalStepType::Step4_InitialSceneBuilder, "04_initial_scene_builder"},
                {TechnicalStepType::Step5_AnalyticsManager, "05_analytics_manager"},
                {TechnicalStepType::Step6_IAPManager, "06_iap_manager"},
                {TechnicalStepType::Step7_AdManager, "07_ad_manager"}}) {}

// Step6_IAPManager with FirstStart true gives "06_iap_manager" and "true"; Step1_InitStart has no
// row, so TableText throws for value 1.
Parameters TechnicalEvent::PrepareParameters(const TechnicalEventData& data) const {
    Parameters p;
    p.emplace_back("step_name", TableText(stepName, data.StepType));
    p.emplace_back("first_start", BoolText(data.FirstStart));
    return p;
}
}  // namespace Technical

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events

namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics {

using Quorvi::SDK::ADS::Runtime::Core::AdType;

// VideoAdsEventBase calls this in its constructor, so each ad event object holds its own copy.
ValueTable<AdType> AdTypeTable() {
    return {{AdType::None, "none"},
            {AdType::Banner, "banner"},
            {AdType::Interstitial, "interstitial"},
            {AdType::Rewarded, "rewarded"},
            {AdType::InterstitialRewarded, "interstitial_rewarded"}};
}

// The texts can't be derived from the member names by rule: BonusSoftOnMainMenu ends in
// "mainmenu", without an underscore between the words.
ValueTable<AdPlacement> AdPlacementTable() {
    return {{AdPlacement::None, "none"},
            {AdPlacement::LevelFinish, "level_finish"},
            {AdPlacement::PlayerDeath, "player_death"},
            {AdPlacement::Revive1, "revive_1"},
            {AdPlacement::Revive2, "revive_2"},
            {AdPlacement::BonusSoftOnFinish, "bonus_soft_on_finish"},
            {AdPlacement::RerollItemsOnMerchant, "reroll_items_on_merchant"},
            {AdPlacement::BonusItemsOnMerchant, "bonus_items_on_merchant"},
            {AdPlacement::BonusSoftOnMainMenu, "bonus_soft_on_mainmenu"},
            {AdPlacement::BonusSoftOnShop, "bonus_soft_on_shop"}};
}

// Supplies just the event name and result texts; the base adds the ad type and placement tables
// and builds the parameters.
VideoAdsAvailableEvent::VideoAdsAvailableEvent(SendFn send)
    : VideoAdsEventBase(std::move(send), "video_ads_available",
                        {{VideoAdsAvailableEventResultType::None, "none"},
                         {VideoAdsAvailableEventResultType::Success, "success"},
                         {VideoAdsAvailableEventResultType::NotAvailable, "not_available"}}) {}

VideoAdsStartedEvent::VideoAdsStartedEvent(SendFn send)
    : VideoAdsEventBase(std::move(send), "video_ads_started",
                        {{VideoAdsStartedEventResultType::None, "none"},
                         {VideoAdsStartedEventResultType::Start, "start"},
                         {VideoAdsStartedEventResultType::Cancel, "cancel"}}) {}

// Canceled maps to "canceled" here, while the started event's Cancel maps to "cancel", so the two
// result tables are not interchangeable.
VideoAdsWatchEvent::VideoAdsWatchEvent(SendFn send)
    : VideoAdsEventBase(std::move(send), "video_ads_watch",
                        {{VideoAdsWatchEventResultType::None, "none"},
                         {VideoAdsWatchEventResultType::Watched, "watched"},
                         {VideoAdsWatchEventResultType::Clicked, "clicked"},
                         {VideoAdsWatchEventResultType::Canceled, "canceled"}}) {}

}  // namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics
