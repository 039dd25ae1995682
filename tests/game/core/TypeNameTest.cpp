/*
 * Checks how C++ type names are turned into dotted names, and how the last part is cut off to give
 * the short name.
 */
#include <gtest/gtest.h>

#include "game/core/TypeName.h"

using namespace QuorviLab::Utility::Singleton;

namespace CoreTest::Names {
struct Item {};
template <typename T>
struct Box {};
}  // namespace CoreTest::Names

TEST(TypeNameTest, NamespacesAreWrittenWithDotsAndTheShortNameIsTheLastPart) {
    EXPECT_EQ(QualifiedTypeName<CoreTest::Names::Item>(), "CoreTest.Names.Item");
    EXPECT_EQ(ShortTypeName<CoreTest::Names::Item>(), "Item");
    EXPECT_EQ(QualifiedTypeName<CoreTest::Names::Box<CoreTest::Names::Item>>(),
              "CoreTest.Names.Box<CoreTest.Names.Item>");
    EXPECT_EQ(ShortTypeName<CoreTest::Names::Box<CoreTest::Names::Item>>(), "Box<CoreTest.Names.Item>");

    struct Case {
        const char* dotted;
        const char* last;
    };
    // Dots inside the angle brackets do not count: "A.Map<A.K, A.V>" is cut after the first "A.",
    // not before the final "V>".
    for (Case c : {Case{"Plain", "Plain"}, Case{"(anonymous namespace).Local", "Local"}, Case{"A.Outer.Inner", "Inner"},
                   Case{"A.Map<A.K, A.V>", "Map<A.K, A.V>"}})
        EXPECT_EQ(LastTypeNamePart(c.dotted), c.last) << c.dotted;
}
