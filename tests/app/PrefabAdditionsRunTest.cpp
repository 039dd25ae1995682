// A level that adds parts to a prefab instance, run through the executable:
// the added component and child show in the state dump like any other.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "tests/app/TrundleRun.h"

using namespace testing_support;

namespace {

// Takes the full path of slash-separated names, since both instances have a "Head". The result
// points into `doc`, which must outlive it and stay unchanged; null means no match.
const nlohmann::json* FindObject(const nlohmann::json& doc, const std::string& path) {
    for (auto& scene : doc["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

// Returns the first component of that type, or null. The pointer leads into `object`, under the
// same terms as FindObject.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

}  // namespace

TEST(PrefabAdditionsRun, AddedComponentAndChildAreInTheDump) {
    ScratchDir dir("prefab-additions");
    std::filesystem::create_directories(dir.path() / "assets/prefabs");
    std::filesystem::create_directories(dir.path() / "assets/scenes");
    std::ofstream(dir / "assets/prefabs/Dude.json")
        << R"({"root": {"id": 1, "name": "Dude", "children": [{"id": 2, "name": "Head", "position": [0, 1.5, 0]}]}})";
    // `target` is an id inside the prefab, here 2 for the head, not an id in the scene. "Dude 2"
    // adds nothing and serves as the control.
    std::ofstream(dir / "assets/scenes/Yard.json") << R"({"objects": [
        {"id": 5, "prefab": "prefabs/Dude.json", "name": "Dude 1", "position": [2, 0, 10],
         "addComponents": [{"target": 2, "components": [{"type": "TextMesh", "id": 50, "fields": {"text": "brain"}}]}],
         "addChildren": [{"target": 2, "children": [{"id": 51, "name": "Marker", "position": [0, 0.5, 0]}]}]},
        {"id": 6, "prefab": "prefabs/Dude.json", "name": "Dude 2"}]})";

    // The dump goes to standard output, so log lines must stay on standard error or the parse
    // below would fail.
    auto r = RunTrundle("--headless --assets-dir assets --scene Yard --frames 2 --dump-state -", dir);
    // Has to stop the test here: parse throws on text that is not JSON.
    ASSERT_EQ(r.code, 0) << r.err;
    auto doc = nlohmann::json::parse(r.out);

    const auto* head = FindObject(doc, "Dude 1/Head");
    ASSERT_NE(head, nullptr) << r.out;
    const auto* label = FindComponent(*head, "TextMesh");
    ASSERT_NE(label, nullptr) << head->dump(2);
    EXPECT_EQ((*label)["enabled"], true);
    EXPECT_EQ((*label)["fields"]["text"], "brain");

    const auto* marker = FindObject(doc, "Dude 1/Head/Marker");
    ASSERT_NE(marker, nullptr) << r.out;
    // Positions add up along the chain, from instance to head to marker: x = 2, y = 0 + 1.5 + 0.5
    // = 2, z = 10. JSON comparison treats 2 and 2.0 as equal.
    EXPECT_EQ((*marker)["position"], nlohmann::json::parse("[2, 2, 10]"));

    // The head itself must exist, or the missing label below would prove nothing.
    const auto* otherHead = FindObject(doc, "Dude 2/Head");
    ASSERT_NE(otherHead, nullptr);
    EXPECT_EQ(FindComponent(*otherHead, "TextMesh"), nullptr) << "the other instance is the plain prefab";
    EXPECT_EQ(FindObject(doc, "Dude 2/Head/Marker"), nullptr);
}
