/*
 * Turns the system clock's reading into local-time ticks by adding the UTC offset and then the
 * epoch constant.
 */
#include "game/utils/TimeManager.h"

#include <ctime>

namespace QuorviLab::MLTime {

namespace {
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksToUnixEpoch = 621'355'968'000'000'000LL;
}  // namespace

TimeSpan TimeExtensions::ToTimeSpan(const DateTime& date) {
    return TimeSpan(kTicksToUnixEpoch) + std::chrono::duration_cast<TimeSpan>(date.time_since_epoch());
}

TimeSpan TimeManager::NowTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is seconds east of UTC, daylight saving included: two hours ahead adds 7200.
    DateTime localNow{now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff)};
    return TimeExtensions::ToTimeSpan(localNow);
}

}  // namespace QuorviLab::MLTime
