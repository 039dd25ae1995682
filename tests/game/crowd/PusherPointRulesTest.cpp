// The asset checker's rule for push points: markers in the path's groups of
// three, and hand joints that sit on a body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/reflect/AssetCheck.h"
#include "tests/support/AssetsFolder.h"

namespace {

using namespace engine;

// A car with one push point: `markers` marker renderers, and its two hand
// joints on the car (which has a body) or on `jointHolder`'s object.
std::string CarPrefab(int markers, bool jointsOnBody) {
    std::string markerRefs, markerObjects;
    for (int i = 0; i < markers; ++i) {
        markerRefs += std::string(i ? ", " : "") + "{\"ref\": " + std::to_string(100 + i) + "}";
        markerObjects += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(200 + i) +
                         ", \"name\": \"M" + std::to_string(i) + "\", \"components\": [{\"type\": \"MeshRenderer\", \"id\": " +
                         std::to_string(100 + i) + ", \"enabled\": false}]}";
    }
    const std::string joints = R"([{"type": "ConfigurableJoint", "id": 41, "enabled": false},
                                   {"type": "ConfigurableJoint", "id": 42, "enabled": false}])";
    return std::string(R"({"root": {"id": 1, "name": "Car", "components": [{"type": "RigidBody", "id": 10})") +
           (jointsOnBody ? ", " + joints.substr(1, joints.size() - 2) : "") + R"(],
        "children": [{"id": 50, "name": "Pushers", )" +
           (jointsOnBody ? "" : "\"components\": " + joints + ", ") + R"("children": [
            {"id": 70, "name": "Point0", "components": [{"type": "PusherPoint", "id": 60, "fields": {
                "joints": [{"ref": 41}, {"ref": 42}], "pusherContainer": {"ref": 50},
                "animationPoints": [)" + markerRefs + R"(]}}],
             "children": [)" + markerObjects + "]}]}]}}";
}

class PusherPointRules : public testing_support::AssetsFolderTest {};

TEST_F(PusherPointRules, APointIsNamedWhenItsMarkersAreNotTriplesOrItsJointsHaveNoBody) {
    const std::string where = "prefabs/Car.json: object \"Car/Pushers/Point0\" (id 70), component PusherPoint, ";
    struct Case {
        const char* name;
        int markers;
        bool jointsOnBody;
        std::vector<std::string> expected;  // each problem starts with `where` and holds this
    } cases[] = {
        {"three markers, joints on the body", 3, true, {}},
        {"six markers", 6, true, {}},
        {"no markers", 0, true, {}},
        {"four markers", 4, true, {"field \"animationPoints\": 4 markers, not a multiple of 3"}},
        {"two markers", 2, true, {"field \"animationPoints\": 2 markers, not a multiple of 3"}},
        {"joints on an object without a body", 3, false,
         {"field \"joints\": joint 0 is on \"Pushers\", which has no RigidBody",
          "field \"joints\": joint 1 is on \"Pushers\", which has no RigidBody"}},
    };
    for (const Case& c : cases) {
        Write("prefabs/Car.json", CarPrefab(c.markers, c.jointsOnBody));
        AssetCheckResult r = CheckAssets();
        ASSERT_EQ(r.problems.size(), c.expected.size()) << c.name << ": " << ::testing::PrintToString(r.problems);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(r.problems[i].rfind(where, 0), 0u) << c.name << ": " << r.problems[i];
            EXPECT_NE(r.problems[i].find(c.expected[i]), std::string::npos) << c.name << ": " << r.problems[i];
        }
        // A fresh world for the next case: the prefab is cached by path.
        TearDown();
        SetUp();
    }
}

TEST_F(PusherPointRules, AScenePlacingTheCarIsNamedAndAnAbsentJointOrMarkerToo) {
    Write("prefabs/Car.json", CarPrefab(3, true));
    // The instance drops a joint and a marker from the prefab's lists.
    Write("scenes/Yard.json", R"({"objects": [{"id": 5, "prefab": "prefabs/Car.json", "name": "Player Car",
        "overrides": [{"target": 60, "fields": {"joints": [{"ref": "5/41"}, null],
                                                  "animationPoints": [{"ref": "5/100"}, null, {"ref": "5/102"}]}}]}]})");
    AssetCheckResult r = CheckAssets();
    ASSERT_EQ(r.problems.size(), 2u) << ::testing::PrintToString(r.problems);
    const std::string where = "scenes/Yard.json: object \"Player Car/Pushers/Point0\", component PusherPoint, ";
    EXPECT_EQ(r.problems[0], where + "field \"animationPoints\": marker 1 is absent: the path would pass through the container's origin");
    EXPECT_EQ(r.problems[1], where + "field \"joints\": joint 1 is absent: that hand holds nothing");
    // A checked scene leaves nothing behind.
    EXPECT_EQ(GameObject::Find("Player Car"), nullptr);
}

}  // namespace
