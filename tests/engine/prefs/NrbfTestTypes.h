/*
 * Supplies the schemas and sample objects that the stream and JSON tests share. Types() builds one
 * table on first use, and the functions after it look up their schema there and fill in a new
 * object on each call. The sample's values and member order are spelled out byte by byte in
 * NrbfTest.cpp, so a change here has to be made there too.
 */
#pragma once
// A small table of stream types that exercises what the game's own records
// do not: strings, an enum written inline, a referenced class, arrays, nulls
// and a self-referencing node type for cycles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/prefs/Nrbf.h"

namespace nrbf_test {

using namespace engine::nrbf;

inline constexpr const char* kLib = "TestLib";

inline const TypeTable& Types() {
    // A function-local static is built once and lives until the program ends, so the schemas that
    // Find points to stay valid for the tests' objects.
    static const TypeTable table = [] {
        TypeTable t;
        t.Add(ClassSchema::Enum("Test.Colour", kLib));
        t.Add(ClassSchema{"Test.Inner", kLib, false,
                          {{"name", MemberType::String()}, {"colour", MemberType::Class("Test.Colour")}}});
        // The member order is the order in the stream, and the ids in the expected bytes follow
        // from it. `other` has the same class as `inner`, which lets a test put one object in
        // both.
        t.Add(ClassSchema{"Test.Outer", kLib, false,
                          {{"count", MemberType::Of(PrimitiveType::Int32)},
                           {"ratio", MemberType::Of(PrimitiveType::Single)},
                           {"big", MemberType::Of(PrimitiveType::Int64)},
                           {"flag", MemberType::Of(PrimitiveType::Boolean)},
                           {"title", MemberType::String()},
                           {"colour", MemberType::Class("Test.Colour")},
                           {"inner", MemberType::Class("Test.Inner")},
                           {"scores", MemberType::ArrayOf(PrimitiveType::Int32)},
                           {"tags", MemberType::StringArray()},
                           {"nothing", MemberType::String()},
                           {"other", MemberType::Class("Test.Inner")}}});
        // Classes are named by string, so the node can refer to itself before it has been added.
        t.Add(ClassSchema{"Test.Node", kLib, false,
                          {{"id", MemberType::Of(PrimitiveType::Int32)}, {"next", MemberType::Class("Test.Node")}}});
        // Covers the numeric types that Test.Outer does not use, so the two classes complement
        // each other.
        t.Add(ClassSchema{"Test.Numbers", kLib, false,
                          {{"b", MemberType::Of(PrimitiveType::Byte)},
                           {"sb", MemberType::Of(PrimitiveType::SByte)},
                           {"s", MemberType::Of(PrimitiveType::Int16)},
                           {"us", MemberType::Of(PrimitiveType::UInt16)},
                           {"ui", MemberType::Of(PrimitiveType::UInt32)},
                           {"ul", MemberType::Of(PrimitiveType::UInt64)},
                           {"d", MemberType::Of(PrimitiveType::Double)},
                           {"bytes", MemberType::ArrayOf(PrimitiveType::Byte)},
                           {"doubles", MemberType::ArrayOf(PrimitiveType::Double)}}});
        return t;
    }();
    return table;
}

// Returns a new object on every call, because the writer refuses one object held in two places.
inline std::shared_ptr<Object> Colour(std::int32_t v) {
    auto c = std::make_shared<Object>(*Types().Find("Test.Colour"));
    (*c)["value__"] = v;
    return c;
}

// count 7, ratio 0.5, big -2^40, flag true, title "hé", colour 2,
// inner {"in", colour 1}, scores [1, -2, 3], tags ["a", null, null, "b"],
// nothing null, other null.
inline Object SampleOuter() {
    // `nothing` and `other` are never assigned; they are written as nulls, so the sample relies on
    // the constructor's defaults.
    Object o(*Types().Find("Test.Outer"));
    o["count"] = std::int32_t{7};
    o["ratio"] = 0.5f;
    // The 1 is made 64 bits wide before the shift, since shifting a 32-bit int by 40 is undefined.
    o["big"] = std::int64_t{-(std::int64_t{1} << 40)};
    o["flag"] = true;
    o["title"] = std::string("h\xC3\xA9");
    o["colour"] = Colour(2);
    auto inner = std::make_shared<Object>(*Types().Find("Test.Inner"));
    (*inner)["name"] = std::string("in");
    (*inner)["colour"] = Colour(1);
    o["inner"] = inner;
    auto scores = std::make_shared<Array>();
    scores->element = PrimitiveType::Int32;
    scores->items = {std::int32_t{1}, std::int32_t{-2}, std::int32_t{3}};
    o["scores"] = scores;
    auto tags = std::make_shared<Array>();
    tags->strings = true;
    // The two nulls stand side by side so that the writer joins them into one run record with
    // count 2.
    tags->items = {std::string("a"), std::monostate{}, std::monostate{}, std::string("b")};
    o["tags"] = tags;
    return o;
}

// A chain of `length` nodes; the root is node 0.
inline Object Chain(int length) {
    const ClassSchema& node = *Types().Find("Test.Node");
    Object root(node);
    root["id"] = std::int32_t{0};
    // A plain pointer is enough: each node is owned by the one before it, and `root` stays in
    // place during the loop.
    Object* tail = &root;
    for (int i = 1; i < length; ++i) {
        auto next = std::make_shared<Object>(node);
        (*next)["id"] = std::int32_t{i};
        (*tail)["next"] = next;
        // Moves on only after the node has been stored in its predecessor, which then keeps it
        // alive. The last node's `next` is never set, and a length of 1 gives the root alone.
        tail = next.get();
    }
    return root;
}

}  // namespace nrbf_test
