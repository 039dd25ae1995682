/*
 * Checks that a record turned into JSON and back keeps its exact bytes, and that a number the
 * member's type cannot hold is refused. The first test changes one member of a sample object,
 * writes it, sends the stream through ThroughText and compares the bytes. The second edits the
 * JSON itself, so it can hand FromJson values that a typed object could never hold. Both take
 * their schemas from nrbf_test::Types().
 */
#include "engine/prefs/NrbfJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/engine/prefs/NrbfTestTypes.h"

namespace {

using namespace engine::nrbf;
using Json = nlohmann::ordered_json;
template <typename T>
using Limits = std::numeric_limits<T>;

// Stream -> JSON text -> stream, the way the save inspector's decode and
// encode pass a record through a person's hands.
std::vector<std::uint8_t> ThroughText(const std::vector<std::uint8_t>& bytes, const std::string& type) {
    // Find is dereferenced unchecked below, so `type` has to be a name in this table. It also
    // serves as the root type that Read expects.
    const TypeTable& t = nrbf_test::Types();
    const std::string text = ToJson(Read(bytes, t, type)).dump();
    return Write(FromJson(Json::parse(text), *t.Find(type), t), t);
}

// Braces with an exact width matter here, since a member must hold the very type its schema names.
// The two array members stay as the constructor leaves them.
Object Numbers() {
    Object n(*nrbf_test::Types().Find("Test.Numbers"));
    n["b"] = std::uint8_t{0};
    n["sb"] = std::int8_t{0};
    n["s"] = std::int16_t{0};
    n["us"] = std::uint16_t{0};
    n["ui"] = std::uint32_t{0};
    n["ul"] = std::uint64_t{0};
    n["d"] = 0.0;
    return n;
}

// Bytes are compared instead of values because NaN is unequal to itself and -0.0 equals 0.0, so ==
// would fail the first and miss a lost sign on the second.
TEST(NrbfJson, EdgeValuesSurviveTheTextByteForByte) {
    struct Case {
        const char* name;
        std::function<void(Object&)> outer;  // on Test.Outer
        std::function<void(Object&)> numbers;  // on Test.Numbers
    };
    // Stands in for the object a case leaves alone; that object still makes the trip with its
    // sample values.
    const auto none = [](Object&) {};
    const std::vector<Case> cases = {
        {"largest single", [](Object& o) { o["ratio"] = Limits<float>::max(); }, none},
        {"largest single, negative", [](Object& o) { o["ratio"] = -Limits<float>::max(); }, none},
        {"smallest normal single", [](Object& o) { o["ratio"] = Limits<float>::min(); }, none},
        {"smallest single denormal", [](Object& o) { o["ratio"] = Limits<float>::denorm_min(); }, none},
        {"a single denormal, negative", [](Object& o) { o["ratio"] = -3 * Limits<float>::denorm_min(); }, none},
        {"single -0", [](Object& o) { o["ratio"] = -0.0f; }, none},
        {"single NaN", [](Object& o) { o["ratio"] = Limits<float>::quiet_NaN(); }, none},
        {"single 0.1", [](Object& o) { o["ratio"] = 0.1f; }, none},
        {"int limits", [](Object& o) { o["count"] = Limits<std::int32_t>::min(); }, none},
        {"int max", [](Object& o) { o["count"] = Limits<std::int32_t>::max(); }, none},
        {"long min", [](Object& o) { o["big"] = Limits<std::int64_t>::min(); }, none},
        {"long max", [](Object& o) { o["big"] = Limits<std::int64_t>::max(); }, none},
        {"long text", [](Object& o) { o["title"] = std::string(70000, 'y') + "\xC3\xA9\n\"\\"; }, none},
        {"empty text", [](Object& o) { o["title"] = std::string(); }, none},
        {"largest double", none, [](Object& n) { n["d"] = Limits<double>::max(); }},
        {"largest double, negative", none, [](Object& n) { n["d"] = -Limits<double>::max(); }},
        {"smallest normal double", none, [](Object& n) { n["d"] = Limits<double>::min(); }},
        {"smallest double denormal", none, [](Object& n) { n["d"] = Limits<double>::denorm_min(); }},
        {"double -0", none, [](Object& n) { n["d"] = -0.0; }},
        {"double infinity", none, [](Object& n) { n["d"] = -Limits<double>::infinity(); }},
        {"unsigned limits", none,
         [](Object& n) {
             // 18446744073709551615 is above the signed 64-bit range, so the JSON side has to
             // carry it as an unsigned integer and not as a double.
             n["b"] = Limits<std::uint8_t>::max();
             n["us"] = Limits<std::uint16_t>::max();
             n["ui"] = Limits<std::uint32_t>::max();
             n["ul"] = Limits<std::uint64_t>::max();
         }},
        {"small signed limits", none,
         [](Object& n) {
             n["sb"] = Limits<std::int8_t>::min();
             n["s"] = Limits<std::int16_t>::min();
         }},
    };
    for (const Case& c : cases) {
        // Both objects are built anew for each case, so one case's change cannot show up in the
        // next.
        Object outer = nrbf_test::SampleOuter();
        c.outer(outer);
        Object numbers = Numbers();
        c.numbers(numbers);
        for (const Object* o : {&outer, &numbers}) {
            const auto bytes = Write(*o, nrbf_test::Types());
            EXPECT_EQ(ThroughText(bytes, o->type->name), bytes) << c.name << " in " << o->type->name;
        }
    }
}

TEST(NrbfJson, NumbersThatRoundToTheLimitAreTheLimitAndOnlyOverflowIsRefused) {
    const TypeTable& t = nrbf_test::Types();
    Json outer = ToJson(nrbf_test::SampleOuter());
    // std::get<float> also checks the type: it throws if FromJson left a double in the member.
    const auto ratio = [&](const Json& v) {
        outer["ratio"] = v;
        return std::get<float>(FromJson(outer, *t.Find("Test.Outer"), t)["ratio"]);
    };
    // The largest single's shortest text, and the last double below the
    // halfway point to 2^128, both round to it.
    EXPECT_EQ(ratio(3.4028235e+38), Limits<float>::max());
    EXPECT_EQ(ratio(-3.4028235e+38), -Limits<float>::max());
    // 0x1.ffffffp127 is 2^128 - 2^103, midway between the largest single, 2^128 - 2^104, and
    // 2^128. One double step towards zero is therefore nearer the largest single.
    EXPECT_EQ(ratio(std::nextafter(0x1.ffffffp127, 0.0)), Limits<float>::max());
    EXPECT_EQ(ratio(1e-46), 0.0f);  // below half the smallest denormal: underflows to zero, as a cast does

    struct Bad {
        const char* type;
        const char* member;
        Json value;
    };
    // The integers lie one past their limits, such as 2147483648 for an Int32. They are parsed
    // from text so that they get the JSON number type an edited file would give them; 2^64 fits no
    // integer type and becomes a double.
    const std::vector<Bad> bad = {
        {"Test.Outer", "ratio", 1e39},
        {"Test.Outer", "ratio", -1e39},
        {"Test.Outer", "ratio", 0x1.ffffffp127},  // exactly halfway: rounds to infinity
        {"Test.Outer", "count", Json::parse("2147483648")},
        {"Test.Outer", "big", Json::parse("9223372036854775808")},
        {"Test.Numbers", "ul", Json::parse("18446744073709551616")},
        {"Test.Numbers", "d", Limits<double>::infinity()},  // only the string "Infinity" stands for it
        {"Test.Numbers", "sb", Json::parse("-129")},
    };
    for (const Bad& b : bad) {
        // Every type name other than Test.Outer gets the Numbers object, so a case on a third type
        // needs its own branch here.
        Json j = std::string(b.type) == "Test.Outer" ? ToJson(nrbf_test::SampleOuter()) : ToJson(Numbers());
        j[b.member] = b.value;
        try {
            FromJson(j, *t.Find(b.type), t);
            ADD_FAILURE() << b.member << " = " << b.value.dump() << " was accepted";
        } catch (const Error& e) {
            // The message has to name type and member, for example "Test.Numbers.sb is out of
            // range", so a refusal for another reason fails the test.
            EXPECT_NE(std::string(e.what()).find(std::string(b.type) + "." + b.member + " is out of range"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
