/*
 * Tests the NRBF writer and reader against streams put together by hand. B appends bytes in stream
 * order, and the expected result is compared with what Write returns and also given to Read, so
 * the two are checked separately and not just against each other. Further tests round-trip extreme
 * values, spoil objects before writing, and damage valid streams before reading. Schemas come from
 * Game() for the game's records and from nrbf_test::Types() for shapes those lack.
 */
#include "engine/prefs/Nrbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/persistence/RecordTypes.h"
#include "tests/engine/prefs/NrbfTestTypes.h"

namespace {

using namespace engine::nrbf;
using Bytes = std::vector<std::uint8_t>;

// Builds expected streams from the record layouts of the MS-NRBF document.
struct B {
    // The methods append here and return *this, so a stream is written as one chain; the closing
    // .b copies the bytes out of the temporary builder.
    Bytes b;
    B& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Writes the low byte first. The cast to unsigned makes the shift plain for negative ids: -4
    // becomes FC FF FF FF.
    B& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    B& raw(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    // LengthPrefixedString (2.1.1.6) of a short ASCII text: one length byte.
    B& lps(const std::string& s) {
        // The length is stored seven bits to a byte, with the top bit meaning that more follows,
        // so one byte reaches no further than 127.
        EXPECT_LT(s.size(), 128u);
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

const std::string kGameLib = Quorvi::SDK::Systems::kRecordLibrary;

// SerializationHeaderRecord (2.6.1): RecordTypeEnum 0, RootId, HeaderId,
// MajorVersion 1, MinorVersion 0.
B Header(std::int32_t rootId = 1) { return B().u8(0x00).i32(rootId).i32(-1).i32(1).i32(0); }

// The wallet record {value = 1} as the reference serialiser writes it.
Bytes CoinsStream(std::int32_t value = 1) {
    // MalformedStreamsAreCleanErrors patches this stream at fixed offsets, so any change to the
    // layout or the names here has to be carried over to the constants there.
    return Header()
        .u8(0x0C).i32(2).lps(kGameLib)                      // BinaryLibrary (2.6.2), LibraryId 2
        .u8(0x05).i32(1).lps("Quorvi.Trundle.Data.CoinsData")  // ClassWithMembersAndTypes (2.3.2.1), ObjectId 1
        .i32(1).lps("value")                                // MemberCount, MemberNames
        .u8(0x00)                                           // BinaryTypeEnum Primitive
        .u8(0x08)                                           // PrimitiveTypeEnum Int32
        .i32(2)                                             // LibraryId
        .i32(value)                                         // the member value
        .u8(0x0B)                                           // MessageEnd (2.6.3)
        .b;
}

const TypeTable& Game() { return Quorvi::SDK::Systems::RecordTypes(); }

// The value must be an exact Int32, as the schema says; the writer refuses a member holding
// another type.
Object Coins(std::int32_t v) {
    Object o(*Game().Find("Quorvi.Trundle.Data.CoinsData"));
    o["value"] = v;
    return o;
}

TEST(Nrbf, WalletRecordMatchesTheDocumentByteForByte) {
    // Writer and reader each face the hand-made bytes, so a mistake they share cannot cancel out.
    EXPECT_EQ(Write(Coins(1), Game()), CoinsStream(1));
    Object back = Read(CoinsStream(1), Game(), "Quorvi.Trundle.Data.CoinsData");
    EXPECT_EQ(std::get<std::int32_t>(back["value"]), 1);
}

TEST(Nrbf, GiftRecordAndEnumMatchTheDocument) {
    // With several members the class record is grouped by kind: all names, then all type bytes,
    // then all primitive types, then the library id, and after that the values in the same order.
    // 0.2f is 0x3E4CCCCD, stored low byte first.
    Object gift(*Game().Find("Quorvi.Trundle.UI.Screens.GiftData"));
    gift["ID"] = std::int32_t{3};
    gift["progress"] = 0.2f;
    gift["isDefault"] = false;
    const Bytes giftBytes = Header()
                                .u8(0x0C).i32(2).lps(kGameLib)
                                .u8(0x05).i32(1).lps("Quorvi.Trundle.UI.Screens.GiftData")
                                .i32(3).lps("ID").lps("progress").lps("isDefault")
                                .raw({0x00, 0x00, 0x00})        // three primitives
                                .raw({0x08, 0x0B, 0x01})        // Int32, Single, Boolean
                                .i32(2)
                                .i32(3)
                                .raw({0xCD, 0xCC, 0x4C, 0x3E})  // 0.2f
                                .u8(0x00)                       // false
                                .u8(0x0B)
                                .b;
    EXPECT_EQ(Write(gift, Game()), giftBytes);

    // An enum on its own is a boxed value type with the one member "value__".
    Object state(*Game().Find("UI.ShopTool.Main.Additional.ItemState"));
    // The enum's number is an ordinary Int32 member, so it is set and written like the wallet's
    // value.
    state["value__"] = std::int32_t{2};
    const Bytes stateBytes = Header()
                                 .u8(0x0C).i32(2).lps(kGameLib)
                                 .u8(0x05).i32(1).lps("UI.ShopTool.Main.Additional.ItemState")
                                 .i32(1).lps("value__").u8(0x00).u8(0x08).i32(2)
                                 .i32(2)
                                 .u8(0x0B)
                                 .b;
    EXPECT_EQ(Write(state, Game()), stateBytes);
}

// Object ids as the reference serialiser hands them out: one counter for
// objects, strings and libraries; value types inline under the negative of
// the next id; referenced objects and arrays after the root, in id order.
TEST(Nrbf, NestedObjectsStringsAndArraysGetTheReferenceIds) {
    // Following the counter: root 1, library 2, title 3. The next id is 4, so colour is written as
    // -4 without using it up, and inner, scores and tags take 4, 5 and 6. Inside inner, "in" takes
    // 7 and its colour becomes -8, which leaves 8 and 9 for "a" and "b". Of the type bytes,
    // strings and string arrays need no further type information, so the lists after them are
    // shorter than the member count.
    const Bytes expected =
        Header()
            .u8(0x0C).i32(2).lps(nrbf_test::kLib)
            .u8(0x05).i32(1).lps("Test.Outer").i32(11)
            .lps("count").lps("ratio").lps("big").lps("flag").lps("title").lps("colour").lps("inner")
            .lps("scores").lps("tags").lps("nothing").lps("other")
            .raw({0, 0, 0, 0, 1, 4, 4, 7, 6, 1, 4})  // BinaryTypeEnums
            .raw({0x08, 0x0B, 0x09, 0x01})           // Int32, Single, Int64, Boolean
            .lps("Test.Colour").i32(2)               // ClassTypeInfo of colour
            .lps("Test.Inner").i32(2)                // ClassTypeInfo of inner
            .u8(0x08)                                // scores: Int32[]
            .lps("Test.Inner").i32(2)                // ClassTypeInfo of other
            .i32(2)                                  // LibraryId of Test.Outer
            .i32(7)
            .raw({0x00, 0x00, 0x00, 0x3F})           // 0.5f
            .raw({0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF})  // -2^40
            .u8(0x01)
            .u8(0x06).i32(3).raw({0x03, 'h', 0xC3, 0xA9})           // BinaryObjectString "hé", id 3
            .u8(0x05).i32(-4).lps("Test.Colour").i32(1).lps("value__").u8(0x00).u8(0x08).i32(2).i32(2)
            .u8(0x09).i32(4)                                        // MemberReference inner
            .u8(0x09).i32(5)                                        // scores
            .u8(0x09).i32(6)                                        // tags
            .u8(0x0A)                                               // ObjectNull nothing
            .u8(0x0A)                                               // ObjectNull other
            .u8(0x05).i32(4).lps("Test.Inner").i32(2).lps("name").lps("colour")
            .raw({1, 4}).lps("Test.Colour").i32(2).i32(2)
            .u8(0x06).i32(7).lps("in")
            .u8(0x01).i32(-8).i32(-4).i32(1)                        // ClassWithId, metadata of the first Colour
            .u8(0x0F).i32(5).i32(3).u8(0x08).i32(1).i32(-2).i32(3)  // ArraySinglePrimitive
            .u8(0x11).i32(6).i32(4)                                 // ArraySingleString
            .u8(0x06).i32(8).lps("a")
            .u8(0x0D).u8(2)                                         // ObjectNullMultiple256
            .u8(0x06).i32(9).lps("b")
            .u8(0x0B)
            .b;
    const Object sample = nrbf_test::SampleOuter();
    // Vector equality covers the ids and the record order as well as the values, so a change in
    // the order ids are given out fails here.
    EXPECT_EQ(Write(sample, nrbf_test::Types()), expected);
    EXPECT_TRUE(DeepEqual(Read(expected, nrbf_test::Types(), "Test.Outer"), sample));
}

TEST(Nrbf, RoundTripsEveryValueEncoding) {
    const TypeTable& t = nrbf_test::Types();
    Object n(*t.Find("Test.Numbers"));
    n["b"] = std::uint8_t{255};
    n["sb"] = std::int8_t{-128};
    n["s"] = std::int16_t{-32768};
    n["us"] = std::uint16_t{65535};
    n["ui"] = std::uint32_t{4294967295u};
    n["ul"] = std::uint64_t{18446744073709551615ull};
    // The comparison at the end has to count NaN as equal to NaN, which == does not.
    n["d"] = std::numeric_limits<double>::quiet_NaN();
    auto bytes = std::make_shared<Array>();
    bytes->element = PrimitiveType::Byte;
    // The cast wraps: the items run from 0 to 255 and then from 0 to 43, so every byte value
    // occurs.
    for (int i = 0; i < 300; ++i) bytes->items.push_back(static_cast<std::uint8_t>(i));
    n["bytes"] = bytes;
    auto doubles = std::make_shared<Array>();
    doubles->element = PrimitiveType::Double;
    doubles->items = {-0.0, 1e308, std::numeric_limits<double>::infinity()};
    n["doubles"] = doubles;

    Object outer = nrbf_test::SampleOuter();
    outer["ratio"] = -std::numeric_limits<float>::infinity();
    // 300 is 2 * 128 + 44, so the prefix is AC 02: 44 with the top bit set, then 2.
    outer["title"] = std::string(300, 'x');  // a two-byte length prefix
    auto tags = std::make_shared<Array>();
    tags->strings = true;
    // The short null record has a one-byte count, so 600 nulls cannot fit in a single one. The
    // string after them shows whether the reader resumes at the right item.
    tags->items.assign(600, std::monostate{});  // a null run past 255
    tags->items.push_back(std::string(""));
    outer["tags"] = tags;

    const Object chain = nrbf_test::Chain(5);
    for (const Object* o : std::initializer_list<const Object*>{&n, &outer, &chain}) {
        const Object& obj = *o;
        // The object's own type name is passed as the expected root, so the type is checked along
        // with the values.
        const Object back = Read(Write(obj, t), t, obj.type->name);
        EXPECT_TRUE(DeepEqual(back, obj)) << obj.type->name;
    }
}

TEST(Nrbf, WriterRefusesValuesThatDoNotFitTheSchema) {
    const TypeTable& t = nrbf_test::Types();
    struct Case {
        const char* name;
        std::function<void(Object&)> spoil;
    };
    // Each change breaks one rule: the held type must match exactly, an enum has no null, a class
    // member accepts only its own class, and text must be valid UTF-8.
    const Case cases[] = {
        {"int member holding a float", [](Object& o) { o["count"] = 1.0f; }},
        {"null value type", [](Object& o) { o["colour"] = std::monostate{}; }},
        {"object of another type", [](Object& o) { o["inner"] = nrbf_test::Colour(1); }},
        {"string that is not UTF-8", [](Object& o) { o["title"] = std::string("\xFF"); }},
        {"array of the wrong element", [](Object& o) {
             // The array stays empty, so the refusal has to come from its declared element kind
             // and not from an item.
             auto a = std::make_shared<Array>();
             a->strings = true;
             o["scores"] = a;
         }},
    };
    for (const Case& c : cases) {
        Object o = nrbf_test::SampleOuter();
        c.spoil(o);
        EXPECT_THROW(Write(o, t), Error) << c.name;
    }

    // A cycle, and one object held twice: refused instead of written forever.
    const ClassSchema& node = *t.Find("Test.Node");
    // Both nodes fit their schema; the ring between them is the sole reason to refuse.
    auto a = std::make_shared<Object>(node);
    auto b = std::make_shared<Object>(node);
    (*a)["next"] = b;
    (*b)["next"] = a;
    // The ring is undone right after this check, because two shared_ptr objects that hold each
    // other are never freed.
    EXPECT_THROW(Write(*a, t), Error);
    (*b)["next"] = std::monostate{};
    Object shared = nrbf_test::SampleOuter();
    // Both members have type Test.Inner, so the types match and the sharing alone causes the
    // refusal.
    shared["other"] = shared["inner"];
    EXPECT_THROW(Write(shared, t), Error);
}

// ---- malformed streams -------------------------------------------------

TEST(Nrbf, EveryTruncationIsACleanError) {
    const Bytes full = Write(nrbf_test::SampleOuter(), nrbf_test::Types());
    // Runs from the empty stream to the one that lacks just its MessageEnd byte, so even a stream
    // with all its values must be refused without its end.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(Read(cut, nrbf_test::Types(), "Test.Outer"), Error) << "cut at " << n;
    }
}

// Needed because Write refuses cycles and shared nodes, so such streams have to be built by hand.
// The list must not be empty, as its first entry supplies the root id.
Bytes NodeStream(std::initializer_list<std::pair<std::int32_t, std::int32_t>> nodes) {
    // Nodes as (object id, id of the next node or 0 for null); the first is the root.
    B s = Header(nodes.begin()->first);
    // Library and object ids share one number space, so the library takes 100, well away from the
    // small node ids used by the cases.
    s.u8(0x0C).i32(100).lps(nrbf_test::kLib);
    bool first = true;
    for (auto [id, next] : nodes) {
        if (first) {
            // The first node carries the full class description: `id` is a primitive and `next` a
            // class. The first 100 is the library of the type of `next`, the second that of the
            // node itself.
            s.u8(0x05).i32(id).lps("Test.Node").i32(2).lps("id").lps("next").raw({0, 4}).u8(0x08)
                .lps("Test.Node").i32(100).i32(100);
        } else {
            // Later nodes give their own id and then the root's, whose class description they
            // reuse.
            s.u8(0x01).i32(id).i32(nodes.begin()->first);
        }
        first = false;
        s.i32(id);
        if (next)
            s.u8(0x09).i32(next);
        else
            s.u8(0x0A);
    }
    s.u8(0x0B);
    return s.b;
}

TEST(Nrbf, MalformedStreamsAreCleanErrors) {
    const Bytes coins = CoinsStream();
    // Overwrites in place and keeps the length, so the offsets below hold for every patch.
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> with) {
        Bytes b = coins;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets into CoinsStream: header 0..16, library 17..92, class record from 93.
    constexpr std::size_t kLib = 17, kClass = 17 + 5 + 71;
    // Skips the type byte and object id (5) and the length byte with the 29-byte class name (30),
    // giving 128. From there the member name's first letter is at +5, its primitive type at +11
    // and the library id at +12.
    constexpr std::size_t kCount = kClass + 5 + 30;
    Bytes withTrailing = coins;
    withTrailing.push_back(0x00);
    Bytes sharedId = coins;
    // Both ids change together; with the root id alone the stream would fail as a root mismatch
    // before showing the clash.
    sharedId[1] = 2;           // the root is object 2...
    sharedId[kClass + 1] = 2;  // ...which is also the library's id
    const Bytes unknownRecord = Header().u8(0x15).i32(0).b;  // a MethodCall record

    // Patches of the sample Test.Outer stream, found by their bytes.
    const Bytes outer = Write(nrbf_test::SampleOuter(), nrbf_test::Types());
    // Patches the first match of `find`, at `offset` bytes into it. The pattern has to occur in
    // the stream and be long enough to match the intended record first.
    auto outerPatched = [&](std::initializer_list<std::uint8_t> find, std::size_t offset,
                            std::initializer_list<std::uint8_t> with) {
        Bytes b = outer;
        auto at = std::search(b.begin(), b.end(), find.begin(), find.end());
        EXPECT_NE(at, b.end());
        std::copy(with.begin(), with.end(), at + static_cast<std::ptrdiff_t>(offset));
        return b;
    };
    // Byte 5 starts the array length and byte 9 is the element type, which is where the cases
    // patch; in `tags` the length also starts at byte 5.
    const std::initializer_list<std::uint8_t> scores = {0x0F, 5, 0, 0, 0, 3, 0, 0, 0, 0x08};
    const std::initializer_list<std::uint8_t> tags = {0x11, 6, 0, 0, 0, 4, 0, 0, 0};

    struct Case {
        const char* name;
        Bytes bytes;
        const char* expectedRoot;
        // A part of the expected error text, so a stream refused for some other reason still fails
        // its case.
        const char* message;
    };
    // FF FF FF FF 07 decodes to 2^31 - 1, a legal length with too few bytes behind it, while a
    // last byte of 0F gives 2^32 - 1, which is out of range. The null run of 255 starts after "a",
    // where three items are left. In the cycle away from the root, nodes 3 and 4 are each
    // referenced once, so counting references would miss them and the reader has to notice that
    // the root never leads there.
    const std::vector<Case> cases = {
        {"empty", {}, "Quorvi.Trundle.Data.CoinsData", "empty stream"},
        {"not a header", patched(0, {0x05}), "Quorvi.Trundle.Data.CoinsData", "no header record"},
        {"version 2.0", patched(9, {0x02}), "Quorvi.Trundle.Data.CoinsData", "version"},
        {"unknown record type", unknownRecord, "Quorvi.Trundle.Data.CoinsData", "unsupported record type 21"},
        {"huge string length", patched(kLib + 5, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}), "Quorvi.Trundle.Data.CoinsData", "ends early"},
        {"string length over 2^31", patched(kLib + 5, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "Quorvi.Trundle.Data.CoinsData", "length out of range"},
        {"huge member count", patched(kCount, {0xFF, 0xFF, 0xFF, 0x7F}), "Quorvi.Trundle.Data.CoinsData", "number of members"},
        {"foreign type", patched(kClass + 6, {'X'}), "Quorvi.Trundle.Data.CoinsData", "unknown type"},
        {"renamed member", patched(kCount + 5, {'V'}), "Quorvi.Trundle.Data.CoinsData", "different member"},
        {"wrong primitive", patched(kCount + 11, {0x09}), "Quorvi.Trundle.Data.CoinsData", "wrong primitive"},
        {"unknown library", patched(kCount + 12, {0x09}), "Quorvi.Trundle.Data.CoinsData", "unknown library"},
        {"another record type expected", coins, "Quorvi.Trundle.UI.Screens.GiftData", "expected Quorvi.Trundle.UI.Screens.GiftData"},
        {"root id mismatch", patched(1, {0x07}), "Quorvi.Trundle.Data.CoinsData", "root"},
        {"library id reused by the object", sharedId, "Quorvi.Trundle.Data.CoinsData", "used twice"},
        {"bytes after the end", withTrailing, "Quorvi.Trundle.Data.CoinsData", "after the end"},
        {"huge array", outerPatched(scores, 5, {0xFF, 0xFF, 0xFF, 0x7F}), "Test.Outer", "longer than the stream"},
        {"negative array length", outerPatched(scores, 5, {0xFF, 0xFF, 0xFF, 0xFF}), "Test.Outer", "negative array length"},
        {"unsupported array element", outerPatched(scores, 9, {0x03}), "Test.Outer", "unsupported primitive"},
        {"huge string array", outerPatched(tags, 5, {0xFF, 0xFF, 0xFF, 0x7F}), "Test.Outer", "too many"},
        {"null run past the array", outerPatched({0x0D, 0x02}, 1, {0xFF}), "Test.Outer", "null run longer"},
        {"null value type", outerPatched({0x05, 0xFC, 0xFF, 0xFF, 0xFF}, 0, {0x0A}), "Test.Outer", "must be written inline"},
        {"reference to an array of the wrong kind", outerPatched({0x09, 5, 0, 0, 0}, 1, {6}), "Test.Outer", "wrong element"},
        {"reference to a missing object", NodeStream({{1, 9}}), "Test.Node", "missing object 9"},
        {"cycle through the root", NodeStream({{1, 3}, {3, 1}}), "Test.Node", "referenced more than once"},
        {"cycle away from the root", NodeStream({{1, 0}, {3, 4}, {4, 3}}), "Test.Node", "not reachable"},
        {"shared object", NodeStream({{1, 3}, {3, 4}, {5, 4}, {4, 0}}), "Test.Node", "referenced more than once"},
        {"duplicate id", NodeStream({{1, 3}, {3, 0}, {3, 0}}), "Test.Node", "used twice"},
    };
    for (const Case& c : cases) {
        // rfind with position 0 tests for a prefix, so names starting with "Test." use the test
        // table and the game's names use its own.
        const TypeTable& types = std::string(c.expectedRoot).rfind("Test.", 0) == 0 || !*c.expectedRoot
                                     ? nrbf_test::Types()
                                     : Game();
        try {
            Read(c.bytes, types, c.expectedRoot);
            ADD_FAILURE() << c.name << ": read succeeded";
        } catch (const Error& e) {
            // Only Error is caught; any other exception, such as a failed allocation for a huge
            // length, leaves the loop and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(Nrbf, ValueFaultsInsideRecordsAreCleanErrors) {
    // A boolean byte other than 0 or 1, and a string that is not UTF-8.
    Object gift(*Game().Find("Quorvi.Trundle.UI.Screens.GiftData"));
    Bytes g = Write(gift, Game());
    // isDefault is the last member, so its byte stands just before the one-byte MessageEnd.
    g[g.size() - 2] = 0x02;
    EXPECT_THROW(Read(g, Game()), Error);

    Object o = nrbf_test::SampleOuter();
    Bytes s = Write(o, nrbf_test::Types());
    // The leading 3 is the length byte, so the match is the title and `at[2]` below is the first
    // byte of the two-byte letter.
    const std::uint8_t he[] = {0x03, 'h', 0xC3, 0xA9};
    auto at = std::search(s.begin(), s.end(), std::begin(he), std::end(he));
    ASSERT_NE(at, s.end());
    at[2] = 0xC0;  // an overlong form
    EXPECT_THROW(Read(s, nrbf_test::Types()), Error);
}

TEST(Nrbf, DeepChainsAndLimitsAreRefused) {
    const TypeTable& t = nrbf_test::Types();
    // 30 nodes must pass and 200 must not; the exact depth limit in between is left open.
    EXPECT_NO_THROW(Read(Write(nrbf_test::Chain(30), t), t));
    try {
        // Write and Read are both inside the try, so the depth error may come from either.
        Read(Write(nrbf_test::Chain(200), t), t);
        ADD_FAILURE() << "a 200-deep chain was read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("too deeply"), std::string::npos) << e.what();
    }
    // The sample stream is valid but longer than 64 bytes, so the size limit alone refuses it. The
    // empty root name is there to reach the fourth parameter.
    ReadLimits small;
    small.maxBytes = 64;
    EXPECT_THROW(Read(Write(nrbf_test::SampleOuter(), t), t, "", small), Error);
}

}  // namespace
