#pragma once
// AnalyticsEventBase<T>: an analytics event filled from a data record T.
//
// Report(data) turns the record into the event's name and ordered parameters
// and hands them to the send callback (AnalyticsManager::Report), then calls
// OnReported. Only the level-start and level-finish records pass: every other
// kind of event is built but never sent, and Report returns at once for it.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/services/AnalyticsSink.h"
#include "game/analytics/EventData.h"

namespace Quorvi::SDK::Analytics::Runtime::Core::Event {

// Parameters in the order they are sent: whole numbers or texts.
using Parameters = engine::AnalyticsParameters;

template <typename T>
class AnalyticsEventBase {
public:
    using SendFn = std::function<void(const std::string& eventKey, const Parameters& parameters, bool force)>;

    explicit AnalyticsEventBase(SendFn sendEvent) : SendEvent(std::move(sendEvent)) {}
    virtual ~AnalyticsEventBase() = default;

    virtual bool IsForcePush() const = 0;
    virtual std::string EventKey() const = 0;
    virtual Parameters PrepareParameters(const T& data) const = 0;
    virtual void OnReported(const T& /*data*/) {}

    void Report(const T& data) {
        using namespace Quorvi::SDK::Analytics::Runtime::AddOns::Events;
        if constexpr (std::is_same_v<T, LevelStart::LevelStartEventData> ||
                      std::is_same_v<T, LevelFinish::LevelFinishEventData>) {
            if (SendEvent) SendEvent(EventKey(), PrepareParameters(data), IsForcePush());
            OnReported(data);
        }
    }

    SendFn SendEvent;
};

}  // namespace Quorvi::SDK::Analytics::Runtime::Core::Event
