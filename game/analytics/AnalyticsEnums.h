#pragma once
// The enumerations analytics events carry. Their numbers are fixed (stored
// and sent by other tools); each event turns a member into the lower-case
// text the analytics service receives through a table of its own
// (AnalyticsEvents.h).
namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::CustomEnums {

enum class LevelDiffType { None = 0, Easy = 3, Normal = 5, Hard = 7 };
enum class LevelType { Level = 0 };
enum class GameResultType { None = 0, Win = 1, Lose = 2, Leave = 3 };

}  // namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::CustomEnums

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::RateUs {
enum class RateUsShowReasonType { None = 0, NewVersion = 1, NewPlayer = 2 };
}

namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events::Technical {
enum class TechnicalStepType {
    None = 0,
    Step1_InitStart = 1,  // has no text: reporting it fails
    Step2_TimerDistributor = 2,
    Step1_DataDistributor = 3,
    Step3_LevelChanger = 4,
    Step4_InitialSceneBuilder = 5,
    Step5_AnalyticsManager = 6,
    Step6_IAPManager = 7,
    Step7_AdManager = 8,
};
}

namespace Quorvi::SDK::ADS::Runtime::Core {
enum class AdType { None = 0, Banner = 1, Interstitial = 2, Rewarded = 3, InterstitialRewarded = 4 };
}

namespace Quorvi::SDK::ADS::Runtime::AddOns {
enum class AdPlacement {
    None = 0,
    LevelFinish = 1,
    PlayerDeath = 2,
    Revive1 = 3,
    Revive2 = 4,
    BonusSoftOnFinish = 5,
    RerollItemsOnMerchant = 6,
    BonusItemsOnMerchant = 7,
    BonusSoftOnMainMenu = 8,
    BonusSoftOnShop = 9,
};
}

namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics {
enum class VideoAdsAvailableEventResultType { None = 0, Success = 1, NotAvailable = 2 };
enum class VideoAdsStartedEventResultType { None = 0, Start = 1, Cancel = 2 };
enum class VideoAdsWatchEventResultType { None = 0, Watched = 1, Clicked = 2, Canceled = 3 };
}  // namespace Quorvi::SDK::ADS::Runtime::AddOns::Analytics
