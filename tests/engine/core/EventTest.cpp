/*
 * Checks an event that calls its listeners in the order they were added. Listeners are free
 * functions, methods bound to an object, or lambdas with an optional key for removal.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>

using engine::Event;

namespace {
std::string g_trace;
void FreeA(int v) { g_trace += "A" + std::to_string(v); }
struct Listener {
    std::string name;
    void On(int v) { g_trace += name + std::to_string(v); }
};
}  // namespace

TEST(Event, RaisesInOrderAndRemoveTakesTheLastMatch) {
    g_trace.clear();
    Event<int> e;
    Listener l{"L"};
    e.Add(&FreeA);
    e.Add(&l, &Listener::On);
    e.Add(&FreeA);
    e.Raise(1);
    EXPECT_EQ(g_trace, "A1L1A1");

    g_trace.clear();
    // Leaves A, L. Had the first match gone instead, the next raise would give L2A2L2.
    e.Remove(&FreeA);  // the last of the two
    e.Add(&l, &Listener::On);
    e.Raise(2);
    EXPECT_EQ(g_trace, "A2L2L2");

    g_trace.clear();
    Listener other{"O"};
    e.Remove(&other, &Listener::On);  // not subscribed: nothing happens
    e.Remove(&l, &Listener::On);
    e.Raise(3);
    EXPECT_EQ(g_trace, "A3L3");
}

TEST(Event, SubscribingDuringARaiseAffectsOnlyTheNextRaise) {
    Event<> e;
    int calls = 0, late = 0;
    // Its address serves as the key; the value is never read.
    int key = 0;
    e.Add([&] {
        ++calls;
        e.Add([&] { ++late; });
        e.Remove(&key);
    });
    e.Add([&] { ++calls; }, &key);
    e.Raise();
    EXPECT_EQ(calls, 2) << "the keyed callback removed mid-raise still runs in this raise";
    EXPECT_EQ(late, 0);
    // Adds a second late listener, which again has to wait, so late is 1 and not 2.
    e.Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(late, 1);
}

TEST(Event, ExceptionReachesTheRaiser) {
    Event<> e;
    e.Add([] { throw std::runtime_error("listener failed"); });
    EXPECT_THROW(e.Raise(), std::runtime_error);
}
