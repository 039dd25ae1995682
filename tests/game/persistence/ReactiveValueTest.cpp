/*
 * Checks the in-memory observable value and its list of listeners. An assignment keeps the
 * previous value, stores the new one and calls the listeners in the order they were added, even
 * when nothing changed. The later tests cover the harder cases: the same listener added twice,
 * assigning or subscribing from inside a notification, and subscribing from several threads. The
 * list begins with one placeholder listener, which the counts have to include.
 */
#include "game/persistence/ReactiveValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "game/persistence/StoredRecords.h"

namespace {

using namespace QuorviLab::Reactive;
using Calls = std::vector<std::pair<int, int>>;

// Keeps the arguments of each call in order. Callbacks hold its address, so it has to outlive the
// notifications it is subscribed to.
struct Recorder {
    Calls calls;
    void OnChanged(int o, int n) { calls.push_back({o, n}); }
};

TEST(ReactiveValue, StartsWithTheDefaultAsOldValueAndReportsIt) {
    ReactiveInt v(5);
    EXPECT_EQ(v.Value(), 5);
    // The old value starts as the type's own default, 0, not as the 5 passed in.
    EXPECT_EQ(v.OldValue(), 0);
    EXPECT_EQ(v.OnChangedEvent.Count(), 1u);  // the shared do-nothing listener
    Recorder r;
    v.AddListener(Callback<int, int>(&r, &Recorder::OnChanged));
    EXPECT_EQ(r.calls, (Calls{{0, 5}}));
    const int asInt = v;
    EXPECT_EQ(asInt, 5);

    ReactiveValue<UI::ShopTool::Main::Additional::ItemState> state(UI::ShopTool::Main::Additional::ItemState::Selected);
    EXPECT_EQ(state.OldValue(), UI::ShopTool::Main::Additional::ItemState::Locked);
}

TEST(ReactiveValue, EveryAssignmentNotifiesEvenWhenEqual) {
    ReactiveInt v(5);
    Recorder a, b;
    v.AddListener(Callback<int, int>(&a, &Recorder::OnChanged), false);
    // Adding to the event directly gives no first call, just like AddListener with false, so both
    // recorders end up with the same list.
    v.OnChangedEvent.Add(Callback<int, int>(&b, &Recorder::OnChanged));
    EXPECT_TRUE(a.calls.empty());
    v.SetValue(5);
    v.SetValue(8);
    EXPECT_EQ(a.calls, (Calls{{5, 5}, {5, 8}}));
    EXPECT_EQ(b.calls, a.calls);
    // The assignments went 5 to 5 to 8, so the value before the last one is 5.
    EXPECT_EQ(v.OldValue(), 5);
}

TEST(ReactiveValue, PulseAndSetWithoutPulse) {
    ReactiveInt v(1);
    Recorder r;
    v.AddListener(Callback<int, int>(&r, &Recorder::OnChanged), false);
    v.SetWithoutPulse(7);
    EXPECT_TRUE(r.calls.empty());
    // The silent set moves the old value along too, so the later pulse reports (7, 7) and not (1,
    // 7).
    EXPECT_EQ(v.OldValue(), 7);
    v.Pulse();
    EXPECT_EQ(r.calls, (Calls{{7, 7}}));
}

TEST(ReactiveValue, ASubscriptionCountsOncePerSubscribe) {
    ReactiveInt v(0);
    Recorder r;
    const Callback<int, int> cb(&r, &Recorder::OnChanged);
    v.AddListener(cb, false);
    v.AddListener(cb, false);
    v.SetValue(1);
    EXPECT_EQ(r.calls.size(), 2u);
    // One removal takes off one of the two subscriptions, so the next assignment adds a single
    // call: 2 + 1 = 3.
    v.OnChangedEvent.Remove(cb);
    v.SetValue(2);
    EXPECT_EQ(r.calls.size(), 3u);
    Recorder stranger;
    // The same method on another object is a different listener.
    v.OnChangedEvent.Remove(Callback<int, int>(&stranger, &Recorder::OnChanged));  // not subscribed: nothing
    v.OnChangedEvent.Remove(Callback<int, int>([](int, int) {}));
    // The placeholder and the remaining subscription of cb make 2.
    EXPECT_EQ(v.OnChangedEvent.Count(), 2u);

    // A lambda is removed through the Callback it was added as.
    int lambdaCalls = 0;
    const Callback<int, int> lambda([&](int, int) { ++lambdaCalls; });
    v.OnChangedEvent.Add(lambda);
    v.SetValue(3);
    v.OnChangedEvent.Remove(lambda);
    v.SetValue(4);
    EXPECT_EQ(lambdaCalls, 1);
}

TEST(ReactiveValue, AListenerMayAssignAgainAndRunsANestedNotification) {
    ReactiveInt v(0);
    Calls seen;
    v.OnChangedEvent.Add(Callback<int, int>([&](int o, int n) {
        seen.push_back({o, n});
        // The condition ends the recursion: the nested call arrives with n = 2 and assigns
        // nothing.
        if (n == 1) v.SetValue(2);
    }));
    // Multiplying by 100 marks which entries come from the second listener.
    v.OnChangedEvent.Add(Callback<int, int>([&](int o, int n) { seen.push_back({o * 100, n * 100}); }));
    v.SetValue(1);
    // The nested assignment is heard in full before the outer one reaches
    // its second listener, which still gets the outer arguments.
    EXPECT_EQ(seen, (Calls{{0, 1}, {1, 2}, {100, 200}, {0, 100}}));
    // The outer notification finishes last but only passes on its old arguments; it does not put 1
    // back.
    EXPECT_EQ(v.Value(), 2);
}

TEST(ReactiveValue, SubscriptionsDuringANotificationApplyToTheNextOne) {
    ReactiveInt v(0);
    int late = 0;
    const Callback<int, int> lateListener([&](int, int) { ++late; });
    // Each notification adds one more copy. The first is too late for the 1, and during the 2 one
    // copy is heard while a second is added, so late is 1.
    v.OnChangedEvent.Add(Callback<int, int>([&](int, int) { v.OnChangedEvent.Add(lateListener); }));
    v.SetValue(1);
    EXPECT_EQ(late, 0);
    v.SetValue(2);
    EXPECT_EQ(late, 1);
}

TEST(ReactiveValue, SubscriptionsFromManyThreadsAreNeverLost) {
    ReactiveInt v(0);
    constexpr int kThreads = 4, kEach = 200;
    std::vector<Callback<int, int>> callbacks;
    // Built before the threads start, so they only read this vector and the event's list is what
    // they contend for.
    for (int i = 0; i < kThreads * kEach; ++i) callbacks.emplace_back([](int, int) {});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread works on its own slice of 200, so thread 1 uses 200 to 399, and removes
            // only what it has already added itself.
            for (int i = 0; i < kEach; ++i) v.OnChangedEvent.Add(callbacks[t * kEach + i]);
            for (int i = 0; i < kEach; i += 2) v.OnChangedEvent.Remove(callbacks[t * kEach + i]);
        });
    for (auto& th : threads) th.join();
    // 800 added less 400 removed, plus the placeholder, gives 401; a lost update would change the
    // number.
    EXPECT_EQ(v.OnChangedEvent.Count(), 1u + kThreads * kEach / 2);
}

}  // namespace
