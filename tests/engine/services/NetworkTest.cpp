/*
 * Tests the reachability rule on made-up interface lists, then on the list of the machine running
 * the test.
 */
#include "engine/services/Network.h"

#include <gtest/gtest.h>

#include "game/analytics/AnalyticsHelper.h"

using engine::Network;
using engine::NetworkInterface;

TEST(Network, ReachableOnlyThroughAnUpNonLoopbackInterfaceWithAnAddress) {
    struct Case {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        bool reachable;
    };
    // After the name, the flags read: up, loopback, has an address. One interface with true,
    // false, true is enough, whatever the others are.
    const Case cases[] = {
        {"nothing", {}, false},
        {"loopback only", {{"lo", true, true, true}}, false},
        {"wifi up", {{"lo", true, true, true}, {"wlan0", true, false, true}}, true},
        {"wifi down", {{"wlan0", false, false, true}}, false},
        {"up, no address yet", {{"rmnet0", true, false, false}}, false},
        {"one of two", {{"eth0", false, false, true}, {"rmnet0", true, false, true}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Network::AnyReachable(c.interfaces), c.reachable) << c.name;
}

TEST(Network, TheMachinesOwnListHasItsLoopbackAndTheHelperAgreesWithTheEngine) {
    auto list = Network::Interfaces();
    bool loopback = false;
    for (auto& i : list) loopback = loopback || i.loopback;
    EXPECT_TRUE(loopback) << "every machine has a loopback interface";
    // Compares two answers instead of expecting true, so the test also holds on a machine that is
    // offline.
    EXPECT_EQ(Quorvi::SDK::Analytics::Runtime::Core::AnalyticsHelper::HasInternetConnection(), Network::AnyReachable(list));
}
