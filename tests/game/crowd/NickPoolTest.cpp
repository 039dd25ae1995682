// The bots' name pool: a name is never given twice in a row, a pool of one
// name keeps giving it, an empty pool gives "" and says so.
#include <set>

#include "game/crowd/NickPool.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::ProjectSpecific::CarCharacter::NickPool;

class NickPoolTest : public testing_support::EngineTest {};

TEST_F(NickPoolTest, NeverTheSameNameTwiceInARow) {
    NickPool pool;
    pool.nicknames = {"A", "B", "C"};
    std::string last = pool.GetName();
    std::set<std::string> seen{last};
    EXPECT_EQ(pool.nicknames.size(), 2u) << "the name given is out of the list";
    for (int i = 0; i < 60; ++i) {
        const std::string name = pool.GetName();
        EXPECT_NE(name, last) << "call " << i;
        EXPECT_EQ(pool.nicknames.size(), 2u);
        seen.insert(name);
        last = name;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(NickPoolTest, ASingleNameIsGivenEveryTimeAndNoNameIsAnError) {
    NickPool one;
    one.nicknames = {"Solo"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.GetName(), "Solo") << "call " << i;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    NickPool none;
    EXPECT_EQ(none.GetName(), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NickPool: no nicknames to give"));
}

}  // namespace
