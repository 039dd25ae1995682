// State dumps: the document's schema on a small scene, the number format,
// references by name, and the path filter.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "app/StateDump.h"

#include "engine/prefs/Prefs.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

namespace {

// The scene in SetUp stores the gear as the number 1, and the dump must show it by name as
// "Drive".
enum class Gear { Park, Drive };

}  // namespace

// The anonymous namespace is closed before this line and opened again after it so that the macro
// expands at global scope.
ENGINE_ENUM_NAMES(Gear, {{Gear::Park, "Park"}, {Gear::Drive, "Drive"}});

namespace {

// Holds one field for each kind of value the dump must write: number, text, enum, vector,
// references to an object, a component and a prefab, and a list of references.
struct DumpProbe : Behaviour {
    float speed = 0;            // metres per second
    int lanes = 2;
    std::string label = "car";
    Gear gear = Gear::Park;
    Vector3 offset{0, 0, 0};
    Ref<GameObject> target;
    Ref<Transform> body;
    Ref<GameObject> prefab;
    std::vector<Ref<GameObject>> friends;
    // Left out of Reflect, so it cannot appear under "fields" and reaches the dump only through
    // ExposeState.
    int dudes = 0;  // runtime
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        // The expected document lists the fields in this order, so moving a line here changes the
        // dumped text.
        f.Add("speed", &DumpProbe::speed)
            .Add("lanes", &DumpProbe::lanes)
            .Add("label", &DumpProbe::label)
            .Add("gear", &DumpProbe::gear)
            .Add("offset", &DumpProbe::offset)
            .Add("target", &DumpProbe::target)
            .Add("body", &DumpProbe::body)
            .Add("prefab", &DumpProbe::prefab)
            .Add("friends", &DumpProbe::friends);
    }
    void ExposeState(Json& out) const override {
        // A value worked out at dump time: 12.345678 x 3.6 is about 44.44444, which is written as
        // 44.4444.
        out["speedKmh"] = speed * 3.6f;
        out["dudes"] = dudes;
    }
};

// A component whose runtime hook fails: the dump goes on without it.
struct BrokenProbe : Behaviour {
    // The exception's text ends up as "error" under the component's "state". The hook is called
    // even though the scene has this component disabled on an inactive object.
    void ExposeState(Json&) const override { throw std::runtime_error("state unavailable"); }
};

class StateDump : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both types must be registered before the scene is loaded, since the scene refers to them
        // by these names.
        TypeRegistry::Register<DumpProbe>("DumpProbe");
        TypeRegistry::Register<BrokenProbe>("BrokenProbe");
        // The prefab file must exist before the load too, because the probe's prefab field refers
        // to it by path.
        AddFile("prefabs/Ball.json", R"({"root": {"id": 1, "name": "Ball", "children": [{"id": 2, "name": "Shell"}]}})");
        // References use the ids in this text: target 3 is Hidden and body 2 is Wheel, both
        // defined further down than the probe that points at them. The null in friends checks that
        // an empty reference keeps its place in the list.
        ASSERT_TRUE(LoadScene(R"({"objects": [
          {"id": 1, "name": "Car", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
           "components": [{"type": "DumpProbe", "id": 10, "fields": {
              "speed": 12.345678, "label": "fast \"one\"", "gear": 1, "offset": [0.1, -0.00001, 1e6],
              "target": {"ref": 3}, "body": {"ref": 2}, "prefab": {"asset": "prefabs/Ball.json"},
              "friends": [{"ref": 2}, null]}}],
           "children": [
             {"id": 2, "name": "Wheel", "position": [0, 0, 1]},
             {"id": 3, "name": "Hidden", "active": false,
              "components": [{"type": "BrokenProbe", "enabled": false}]}
           ]}
        ]})", "Track")) << log.Entries().back().text;
        // A single frame gives the dump its time of 0.02 and frame number 1.
        Step(1);
    }
};

}  // namespace

TEST_F(StateDump, DocumentListsClocksInputAndEveryObjectWithItsComponents) {
    Input::SetSteering(0.25f, -1);
    Input::SetKey("space", true);
    FindObjectOfType<DumpProbe>()->dudes = 7;
    // The two prefs are set in the opposite order to the one expected, so the dump must sort them;
    // it lists their names without their values.
    engine::Prefs::SetInt("LevelsLoop", 1);
    engine::Prefs::SetString("CurrentLevel", "Level2");
    // Positions are in world space. Wheel's local (0, 0, 1) is scaled by 2 and turned 90 degrees
    // about y to (2, 0, 0), and adding Car's (1, 2, 3) gives (3, 2, 3).
    const char* expected = R"({
  "time": 0.02,
  "unscaledTime": 0.02,
  "frame": 1,
  "timeScale": 1,
  "input": {
    "steer": [0.25, -1],
    "keys": ["space"],
    "pointer": {
      "down": false,
      "position": [0, 0]
    }
  },
  "scenes": [
    {
      "name": "Track",
      "path": "<Track>",
      "active": true,
      "objects": [
        {
          "path": "Car",
          "tag": "Player",
          "activeSelf": true,
          "activeInHierarchy": true,
          "position": [1, 2, 3],
          "rotation": [0, 90, 0],
          "scale": [2, 2, 2],
          "components": [
            {
              "type": "DumpProbe",
              "enabled": true,
              "fields": {
                "speed": 12.3457,
                "lanes": 2,
                "label": "fast \"one\"",
                "gear": "Drive",
                "offset": [0.1, 0, 1000000],
                "target": {
                  "object": "Car/Hidden"
                },
                "body": {
                  "object": "Car/Wheel",
                  "component": "Transform"
                },
                "prefab": {
                  "asset": "prefabs/Ball.json",
                  "object": "Ball"
                },
                "friends": [
                  {
                    "object": "Car/Wheel"
                  },
                  null
                ]
              },
              "state": {
                "speedKmh": 44.4444,
                "dudes": 7
              }
            }
          ]
        },
        {
          "path": "Car/Wheel",
          "tag": "Untagged",
          "activeSelf": true,
          "activeInHierarchy": true,
          "position": [3, 2, 3],
          "rotation": [0, 90, 0],
          "scale": [2, 2, 2],
          "components": []
        },
        {
          "path": "Car/Hidden",
          "tag": "Untagged",
          "activeSelf": false,
          "activeInHierarchy": false,
          "position": [1, 2, 3],
          "rotation": [0, 90, 0],
          "scale": [2, 2, 2],
          "components": [
            {
              "type": "BrokenProbe",
              "enabled": false,
              "fields": {},
              "state": {
                "error": "state unavailable"
              }
            }
          ]
        }
      ]
    }
  ],
  "prefs": ["CurrentLevel", "LevelsLoop"],
  "haptics": {
    "soft": 0,
    "medium": 0,
    "rigid": 0,
    "heavy": 0
  }
})";
    // The text is compared as it stands, so key order, indentation and number format are all part
    // of what is fixed.
    EXPECT_EQ(dump::Text(world(), true), expected);
}

TEST_F(StateDump, CompactTextIsOneLineOfTheSameDocument) {
    std::string line = dump::Text(world(), false, {"Car/Wheel"});
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The brackets closing right after Wheel show that it is the only object left in the scene by
    // the filter.
    EXPECT_THAT(line, ::testing::HasSubstr(R"("objects":[{"path":"Car/Wheel","tag":"Untagged","activeSelf":true,)"
                                           R"("activeInHierarchy":true,"position":[3,2,3],"rotation":[0,90,0],)"
                                           R"("scale":[2,2,2],"components":[]}]})"));
    // Comparing the parsed forms ignores spacing, so the two layouts may differ in nothing but
    // that.
    EXPECT_EQ(Json::parse(line), Json::parse(dump::Text(world(), true, {"Car/Wheel"})));
}

TEST_F(StateDump, FiltersKeepOnlyMatchingPathsAndEveryScene) {
    auto paths = [&](std::vector<std::string> filters) {
        std::vector<std::string> out;
        Json doc = dump::Document(world(), filters);
        // The scene stays in the document even when no object matches, as with "Truck", so readers
        // can rely on finding it.
        EXPECT_EQ(doc["scenes"].size(), 1u);
        for (auto& o : doc["scenes"][0]["objects"]) out.push_back(o["path"].get<std::string>());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(paths({}), (V{"Car", "Car/Wheel", "Car/Hidden"}));
    EXPECT_EQ(paths({"Car"}), (V{"Car"}));
    EXPECT_EQ(paths({"Car/*"}), (V{"Car/Wheel", "Car/Hidden"}));
    // Car comes first although its filter is given second: results follow scene order, not filter
    // order.
    EXPECT_EQ(paths({"**/Hidden", "Car"}), (V{"Car", "Car/Hidden"}));
    EXPECT_EQ(paths({"Truck"}), V{});
}

TEST(DumpText, NumbersHaveAFixedPrecision) {
    // JSON has no form for infinity or NaN, so both are written as null.
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are rounded to four decimals with trailing zeros dropped: 1.23456 becomes 1.2346
    // and 359.99999 becomes 360. A small negative such as -0.00001 rounds to a plain 0 without its
    // sign, and large numbers avoid exponents.
    struct Case {
        Json value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},        {2.0, "2"},          {-2.5, "-2.5"},          {1.23456, "1.2346"},
        {0.1f, "0.1"},       {-0.00001, "0"},     {-0.0, "0"},             {1e6, "1000000"},
        {359.99999, "360"},  {std::nan(""), "null"}, {inf, "null"},        {7, "7"},
        {-123456789012LL, "-123456789012"},       {"a\tb\x01", "\"a\\tb\\u0001\""},
    };
    for (auto& c : cases) EXPECT_EQ(dump::ToText(c.value, false), c.text) << c.value.dump();
}

TEST(DumpText, GlobsMatchWithinAndAcrossPathSegments) {
    // Builds the very long patterns and paths in the table below.
    auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string pattern;
        std::string path;
        bool match;
    } cases[] = {
        {"Car", "Car", true},
        {"Car", "Car/Wheel", false},
        {"Car*", "CarBody", true},
        {"Car*", "Car/Wheel", false},
        {"Car/*", "Car/Wheel", true},
        {"Car/*", "Car/Wheel/Nut", false},
        {"Car/**", "Car/Wheel/Nut", true},
        {"Car/**", "Car", false},
        {"**", "A/B/C", true},
        {"**/Start", "Start", true},
        {"**/Start", "Main/Screen/Start", true},
        {"**/Start", "Main/Restart", false},
        {"Point?", "Point1", true},
        {"Point?", "Point", false},
        {"A?B", "A/B", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/xb", false},
        {"**/", "Car/", true},
        {"**/", "Car", false},
        {"*?*", "/", false},
        // Patterns as long as a command line may carry: no recursion, no blow-up.
        {std::string(100000, '*'), "Car/Wheel/Nut", true},
        {"*" + std::string(100000, '*'), "Car/Wheel/Nut", true},
        {repeat("a*", 50000) + "b", std::string(3000, 'a'), false},
        {"**" + repeat("a*", 50000) + "b", std::string(3000, 'a') + "b", false},
        {repeat("a*", 500) + "b", std::string(3000, 'a') + "b", true},
        {repeat("*/", 20000) + "**", repeat("x/", 100), false},
        {repeat("**/", 20000) + "Start", "Main/Screen/Start", true},
        {repeat("?", 3000), std::string(3000, 'q'), true},
        {repeat("?", 3000), std::string(2999, 'q'), false},
    };
    // The long cases would overflow the stack or run for ages in a matcher that recurses or tries
    // each split. Their results follow from counting: 50000 times "a*" needs 50000 letters and the
    // path has 3000, while 500 times fits. Failure messages are cut to 40 characters to stay
    // readable.
    for (auto& c : cases)
        EXPECT_EQ(dump::GlobMatch(c.pattern, c.path), c.match) << c.pattern.substr(0, 40) << " vs " << c.path.substr(0, 40);
}
