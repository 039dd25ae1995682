#pragma once
// Wall-clock time as tick counts: 100-nanosecond ticks from midnight of
// 1 January of year 1, as saved timestamps use.
#include <chrono>
#include <cstdint>

namespace QuorviLab::MLTime {

using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
// A calendar date and time with no time zone attached.
using DateTime = std::chrono::local_time<std::chrono::system_clock::duration>;

class TimeExtensions {
public:
    // The date's tick count, as a time span.
    static TimeSpan ToTimeSpan(const DateTime& date);
};

class TimeManager {
public:
    // The local date and time now, as ticks.
    static TimeSpan NowTime();
};

}  // namespace QuorviLab::MLTime
