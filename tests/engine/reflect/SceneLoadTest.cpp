/*
 * Loads small JSON scenes and prefabs written inline and checks the resulting object graph, or the
 * error that refused them. The component types list their fields in Reflect, and the fixture
 * registers them before each test under the names the JSON uses. Awake records what it saw in
 * members left out of Reflect, so a test can tell whether a component woke and whether its
 * references were set by then. References use a plain id for a part of the same file and an
 * "instance/part" id for a part inside a prefab instance. The later tests build on that to add
 * parts to instances and to nest prefabs.
 */
#include <gmock/gmock.h>

#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

enum class Mood { Calm, Angry };

// A plain struct used as a field value. Errors inside it are named by the path from the component,
// such as tuning.grab.
struct Tuning {
    float grip = 1;  // 0..1
    std::vector<int> gears;
    static void Reflect(Fields& f) { f.Add("grip", &Tuning::grip).Add("gears", &Tuning::gears); }
};

// Has one field for each kind of value the tests read: numbers, text, an enum, a vector, a colour,
// a nested struct, references to an object, a transform and a component, and a list of references.
struct Pusher : Behaviour {
    float speed = 5;  // metres per second
    int count = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector3 offset{0, 0, 0};
    Color tint;
    Tuning tuning;
    Ref<GameObject> target;
    Ref<Transform> point;
    Ref<Pusher> buddy;
    std::vector<Ref<Transform>> points;
    // -1 means Awake has not run, 0 that it ran with buddy unset, 1 that buddy was set by then. It
    // is not listed in Reflect, so neither a file nor a copy carries it over.
    int awakeSawBuddy = -1;  // runtime state
    void Awake() override { awakeSawBuddy = buddy ? 1 : 0; }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("speed", &Pusher::speed)
            .Add("count", &Pusher::count)
            .Add("label", &Pusher::label)
            .Add("mood", &Pusher::mood)
            .Add("offset", &Pusher::offset)
            .Add("tint", &Pusher::tint)
            .Add("tuning", &Pusher::tuning)
            .Add("target", &Pusher::target)
            .Add("point", &Pusher::point)
            .Add("buddy", &Pusher::buddy)
            .Add("points", &Pusher::points);
    }
};

// A data asset with a reference to a prefab, used to check that loading the asset brings the
// prefab in as a template.
struct Catalogue : Asset {
    std::vector<std::string> names;
    Ref<GameObject> prefab;
    static void Reflect(Fields& f) { f.Add("names", &Catalogue::names).Add("prefab", &Catalogue::prefab); }
};

// A part a level adds to a prefab instance: follows a pusher, points at a spot.
struct Tracker : Behaviour {
    // The file may name a Pusher component by its id. An object id is looked up for a Pusher on
    // that object, and the load is refused if it has none.
    Ref<Pusher> follow;
    Ref<Transform> anchor;
    bool awoke = false;  // runtime state
    void Awake() override { awoke = true; }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("follow", &Tracker::follow).Add("anchor", &Tracker::anchor);
    }
};

struct Survivor : Behaviour {
    // Runs while the scene is being loaded, so by the time LoadScene returns the object has
    // already moved out of that scene.
    void Awake() override { DontDestroyOnLoad(gameObject()); }
};

class SceneLoad : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Register<Pusher>("Pusher");
        TypeRegistry::Register<Catalogue>("Catalogue");
        TypeRegistry::Register<Survivor>("Survivor");
        TypeRegistry::Register<Tracker>("Tracker");
    }
    // Counts the objects in the fixture's world, so a test can show that a refused file left
    // nothing behind.
    int ObjectCount() {
        int n = 0;
        world().ForEachSceneObject([&](GameObject*) { ++n; });
        return n;
    }
};

}  // namespace

// These are the names the JSON uses: "Angry" reads as Mood::Angry, and a name missing here, such
// as "Sleepy", is refused as an unknown value.
ENGINE_ENUM_NAMES(Mood, {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}});

// Car refers to object 2 and its pusher 20, which come later in the file, so references can be
// resolved only after the objects have been created.
TEST_F(SceneLoad, FieldsAndReferencesAreReadAndResolvedBeforeAwake) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Car", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Pusher", "id": 10, "fields": {
             "speed": 7.5, "count": 3, "label": "hi", "mood": "Angry", "offset": [0, 1, 0], "tint": "#FF000080",
             "tuning": {"grip": 0.5, "gears": [1, 2, 3]},
             "target": {"ref": 2}, "point": {"ref": 3}, "buddy": {"ref": 20}, "points": [{"ref": 3}, null]}}],
         "children": [{"id": 3, "name": "Point", "position": [0, 0, 1]}]},
        {"id": 2, "name": "Other", "active": false,
         "components": [{"type": "Pusher", "id": 20, "enabled": false}]}
    ]})"));
    auto* car = GameObject::Find("Car");
    ASSERT_NE(car, nullptr);
    auto* p = car->GetComponent<Pusher>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    EXPECT_EQ(car->layer(), 3);
    EXPECT_FLOAT_EQ(p->speed, 7.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->mood, Mood::Angry);
    // The last two digits of #FF000080 are the alpha: hex 80 is 128, out of 255.
    EXPECT_FLOAT_EQ(p->tint.a, 128.f / 255.f);
    EXPECT_FLOAT_EQ(p->tuning.grip, 0.5f);
    EXPECT_THAT(p->tuning.gears, ::testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(p->target->name(), "Other");
    EXPECT_EQ(p->point->name(), "Point");
    EXPECT_EQ(p->buddy->name(), "Other");
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].Get(), p->point.Get());
    // A null in the list keeps its place as an empty reference, which is why the size above is 2.
    EXPECT_FALSE(p->points[1]);
    EXPECT_EQ(p->awakeSawBuddy, 1) << "references are resolved before anything wakes";
    // The child's local (0, 0, 1) turns to (1, 0, 0) under the parent's 90 degrees, and the parent
    // stands at x = 1, giving 2.
    EXPECT_NEAR(car->transform()->Find("Point")->position().x, 2.f, 1e-4f);  // rotated 90 about y
    // Other is inactive, so a search by name would not find it; the test reaches it through the
    // buddy reference instead.
    EXPECT_FALSE(p->buddy->enabled());
    EXPECT_FALSE(p->buddy->gameObject()->activeSelf());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Scene \"Test\" loaded"));
}

// The first object in the file is valid and comes before the bad one, so the test shows that a
// file is refused as a whole and not from the fault onwards.
TEST_F(SceneLoad, BadFilesAreRejectedNamingFileObjectAndFieldAndLoadNothing) {
    AddFile("scenes/Bad.json", R"({"objects": [
        {"id": 1, "name": "Fine", "components": [{"type": "Pusher"}]},
        {"id": 2, "name": "Car", "components": [{"type": "Pusher", "fields": {"speeed": 1}}]}]})");
    Make("Existing");
    EXPECT_FALSE(SceneManager::LoadScene("Bad"));
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("scenes/Bad.json"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("object \"Car\" (id 2)"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("field \"speeed\""));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("unknown field"));
    EXPECT_EQ(ObjectCount(), 1) << "the current scene goes on, nothing of the bad file remains";
    EXPECT_NE(GameObject::Find("Existing"), nullptr);

    struct Case {
        const char* json;
        const char* message;
    };
    // Each text has one fault, so the expected message can come from nothing else. Together they
    // cover an unknown type, reference, enum value and key, a wrong value type, a repeated id, a
    // fault inside a nested struct, broken JSON and a missing prefab.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})", "unknown component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Pusher", "fields": {"target": {"ref": 99}}}]}]})",
         "reference to unknown id 99"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Pusher", "fields": {"speed": "fast"}}]}]})",
         "expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Pusher", "fields": {"mood": "Sleepy"}}]}]})",
         "unknown value \"Sleepy\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key"},
        {R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "duplicate id 1"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Pusher", "fields": {"tuning": {"grab": 1}}}]}]})",
         "field \"tuning.grab\""},
        {R"({"objects": [ {"name": )", "not valid JSON"},
        {R"({"objects": [{"name": "A", "prefab": "prefabs/Missing.json"}]})", "prefabs/Missing.json: file not found"},
    };
    for (auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check.
        log.Clear();
        EXPECT_FALSE(LoadScene(c.json)) << c.json;
        EXPECT_TRUE(log.ContainsSubstring(c.message)) << c.json << "\n" << (log.Entries().empty() ? "" : log.Entries()[0].text);
        // The one object is Existing from the first half of the test.
        EXPECT_EQ(ObjectCount(), 1);
    }
}

TEST_F(SceneLoad, MissingSceneFileIsAClearErrorAndTheGameGoesOn) {
    Make("Existing");
    // The scene name is turned into a path, scenes/Level99.json, and the message gives both.
    EXPECT_FALSE(SceneManager::LoadScene("Level99"));
    EXPECT_TRUE(log.ContainsSubstring("Scene \"Level99\" was not loaded: no scene file scenes/Level99.json"));
    EXPECT_NE(GameObject::Find("Existing"), nullptr);
}

TEST_F(SceneLoad, DontDestroyOnLoadObjectSurvivesWhileTheRestIsDestroyed) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Manager", "components": [{"type": "Survivor"}], "children": [{"name": "Part"}]},
        {"name": "Road", "components": [{"type": "Pusher"}]}]})",
                          "First"));
    // Held as Ref because the scene change below destroys one of them: a Ref then tests false,
    // where a raw pointer would dangle.
    Ref<GameObject> manager = GameObject::Find("Manager");
    Ref<GameObject> road = GameObject::Find("Road");
    ASSERT_TRUE(manager && road);
    EXPECT_EQ(manager->scene()->name(), "DontDestroyOnLoad");

    int loaded = 0;
    // The comparison adds 1 for Second and 0 for other scenes, so the final value also shows that
    // the event fired once.
    SceneManager::sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded += s->name() == "Second"; }, &loaded);
    // Loads asked for during a frame apply at its end.
    struct Loader : Behaviour {
        void Update() override {
            // Limited to the first frame, so the load is requested once.
            if (Time::frameCount == 1) SceneManager::LoadScene("Second");
        }
    };
    AddFile("scenes/Second.json", R"({"objects": [{"name": "NewRoad"}]})");
    MakeWith<Loader>("Loader");
    // Update asks for the load and the end of the same frame carries it out, so a single step is
    // enough to see the new scene.
    Step(1);
    EXPECT_TRUE(manager);
    // Only the parent was marked, yet its child survives with it.
    EXPECT_NE(GameObject::Find("Manager/Part"), nullptr);
    EXPECT_FALSE(road);
    // The object that asked for the load belonged to the old scene and went with it.
    EXPECT_EQ(GameObject::Find("Loader"), nullptr);
    EXPECT_NE(GameObject::Find("NewRoad"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    // The manager still lives in the DontDestroyOnLoad scene, which this count leaves out.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(loaded, 1);

    // Additive keeps what is loaded and the active scene.
    AddFile("scenes/Extra.json", R"({"objects": [{"name": "ExtraThing"}]})");
    // Called between frames, so the load takes effect at once and its objects can be found on the
    // next line.
    ASSERT_TRUE(SceneManager::LoadScene("Extra", LoadSceneMode::Additive));
    EXPECT_NE(GameObject::Find("NewRoad"), nullptr);
    EXPECT_NE(GameObject::Find("ExtraThing"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

// Builds references of each direction before copying: out of the hierarchy, down to a child, to
// the component itself, and from the child up to the root.
TEST_F(SceneLoad, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
    auto* outside = Make("Outside");
    auto* root = Make("Dude");
    auto* hand = Make("Hand", root);
    auto* p = root->AddComponent<Pusher>();
    p->target = outside;
    p->point = hand->transform();
    p->buddy = p;
    p->speed = 9;
    p->count = 4;  // designer field: copied
    // A value Awake cannot produce, so finding it on the copy would prove that runtime state had
    // been copied.
    p->awakeSawBuddy = 42;
    auto* handPusher = hand->AddComponent<Pusher>();
    handPusher->buddy = p;

    // Given a component, Instantiate copies its whole object with the children and returns the
    // matching component of the copy.
    Pusher* copy = Instantiate(p);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_EQ(copy->gameObject()->name(), "Dude(Clone)");
    EXPECT_EQ(copy->target.Get(), outside) << "reference outside the copied hierarchy is kept";
    EXPECT_EQ(copy->point->gameObject()->name(), "Hand");
    EXPECT_NE(copy->point.Get(), hand->transform()) << "reference inside is remapped";
    EXPECT_EQ(copy->point->parent(), copy->transform());
    EXPECT_EQ(copy->buddy.Get(), copy);
    // The child's pusher pointed up at the original root pusher, so its copy must point at the
    // copied one.
    EXPECT_EQ(copy->point->GetComponent<Pusher>()->buddy.Get(), copy);
    EXPECT_FLOAT_EQ(copy->speed, 9.f);
    // A result of 1 also shows the order: buddy was already remapped when Awake ran, otherwise it
    // would be 0.
    EXPECT_EQ(copy->awakeSawBuddy, 1) << "runtime fields start from defaults; Awake ran on the copy";

    auto* placed = Instantiate(root, Vector3(5, 0, 0), math::Euler(0, 90, 0), outside->transform());
    EXPECT_NEAR(placed->transform()->position().x, 5.f, 1e-5f);
    EXPECT_EQ(placed->transform()->parent(), outside->transform());
}

// Override targets are ids from the prefab's own file, 2 for the pusher and 3 for the hand, while
// 10, 11 and 12 belong to the scene. The two instances show that an override stays with the one
// that has it.
TEST_F(SceneLoad, PrefabInstancesApplyOverridesAndDataAssetsReferencePrefabs) {
    AddFile("prefabs/Dude.json", R"({"root": {"id": 1, "name": "Dude",
        "components": [{"type": "Pusher", "id": 2, "fields": {"speed": 3, "point": {"ref": 3}}}],
        "children": [{"id": 3, "name": "Hand", "position": [0, 1, 0]}]}})");
    AddFile("data/Catalogue.json", R"({"type": "Catalogue", "fields": {
        "names": ["a", "b"], "prefab": {"asset": "prefabs/Dude.json"}}})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 10, "prefab": "prefabs/Dude.json", "name": "Dude A", "position": [4, 0, 0],
         "overrides": [{"target": 2, "fields": {"speed": 8}}, {"target": 3, "name": "Grip"}]},
        {"id": 11, "prefab": "prefabs/Dude.json", "name": "Dude B"},
        {"id": 12, "name": "Boss", "components": [{"type": "Pusher", "fields": {"point": {"ref": "10/3"}}}]}
    ]})"));
    auto* a = GameObject::Find("Dude A");
    auto* b = GameObject::Find("Dude B");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->GetComponent<Pusher>()->speed, 8.f);
    // Dude B has no overrides and keeps the prefab's 3.
    EXPECT_FLOAT_EQ(b->GetComponent<Pusher>()->speed, 3.f);
    // The hand was renamed by an override, and the pusher's reference to it still holds because it
    // goes by id and not by name.
    EXPECT_EQ(a->GetComponent<Pusher>()->point->name(), "Grip");
    EXPECT_EQ(a->GetComponent<Pusher>()->point->parent(), a->transform());
    // The hand has no x offset of its own, so it takes the 4 from the instance's position.
    EXPECT_NEAR(a->transform()->Find("Grip")->position().x, 4.f, 1e-5f);
    // The id "10/3" means object 3 inside instance 10, which is Dude A's hand.
    EXPECT_EQ(GameObject::Find("Boss")->GetComponent<Pusher>()->point.Get(), a->transform()->Find("Grip"));

    auto* cat = Assets::Load<Catalogue>("data/Catalogue.json");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->names.size(), 2u);
    ASSERT_TRUE(cat->prefab);
    EXPECT_TRUE(cat->prefab->IsTemplate());
    EXPECT_FALSE(cat->prefab->activeInHierarchy()) << "a prefab asset never wakes";
    // Still -1, so Awake has not run on the template.
    EXPECT_EQ(cat->prefab->GetComponent<Pusher>()->awakeSawBuddy, -1);
    auto* spawned = Instantiate(cat->prefab.Get());
    EXPECT_TRUE(spawned->activeInHierarchy());
    // The prefab sets no buddy, so an Awake that ran leaves 0 and not 1.
    EXPECT_EQ(spawned->GetComponent<Pusher>()->awakeSawBuddy, 0);
    // Compares pointers: the second load returns the same object.
    EXPECT_EQ(Assets::Load<Catalogue>("data/Catalogue.json"), cat) << "cached";
}

TEST_F(SceneLoad, FindByTagTypeAndPath) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Car", "tag": "Player", "components": [{"type": "Pusher"}], "children": [{"name": "Wheel"}]},
        {"name": "Bot", "tag": "Bot", "components": [{"type": "Pusher"}]},
        {"name": "Sleeping", "tag": "Bot", "active": false, "components": [{"type": "Pusher"}]}]})"));
    EXPECT_EQ(GameObject::FindWithTag("Player")->name(), "Car");
    // Two objects carry the tag, but Sleeping is inactive and is left out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Bot").size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Pusher>().size(), 2u);
    // Passing true takes in the pusher on the inactive object, making 3 instead of 2.
    EXPECT_EQ(FindObjectsOfType<Pusher>(true).size(), 3u);
    EXPECT_EQ(GameObject::Find("Car/Wheel")->name(), "Wheel");
    EXPECT_EQ(GameObject::Find("Sleeping"), nullptr);
    auto* car = GameObject::Find("Car");
    // The wheel has no pusher of its own, so the search climbs to its parent.
    EXPECT_EQ(car->transform()->Find("Wheel")->gameObject()->GetComponentInParent<Pusher>(), car->GetComponent<Pusher>());
    // The search begins at the object itself, so its own transform is found before the wheel's.
    EXPECT_EQ(car->GetComponentInChildren<Transform>(), car->transform());
}

// The dude prefab the instance tests add parts to: root 1 with pusher 2, hand 3.
constexpr const char* kDudePrefab = R"({"root": {"id": 1, "name": "Dude",
    "components": [{"type": "Pusher", "id": 2, "fields": {"speed": 3, "point": {"ref": 3}}}],
    "children": [{"id": 3, "name": "Hand", "position": [0, 1, 0]}]}})";

// The added parts have ids 40 to 44 in the scene's own id space, so the scene refers to them
// plainly, while parts that come from the prefab need the instance in front, as in "10/2". The
// references cross in each direction to show that they are resolved after the added parts exist.
TEST_F(SceneLoad, PrefabInstancesAddComponentsAndChildrenInTheFilesIdSpace) {
    AddFile("prefabs/Dude.json", kDudePrefab);
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 10, "prefab": "prefabs/Dude.json", "name": "Dude A", "position": [4, 0, 0],
         "overrides": [{"target": 3, "name": "Grip"}],
         "addComponents": [
            {"target": 1, "components": [{"type": "Tracker", "id": 40,
                "fields": {"follow": {"ref": "10/2"}, "anchor": {"ref": 41}}}]},
            {"target": 3, "components": [{"type": "Pusher", "id": 42, "enabled": false,
                "fields": {"target": {"ref": 12}, "buddy": {"ref": "10/2"}}}]}],
         "addChildren": [
            {"target": 3, "children": [{"id": 41, "name": "Marker", "position": [0, 0, 1],
                "components": [{"type": "Tracker", "id": 43, "fields": {"follow": {"ref": 42}}}],
                "children": [{"id": 44, "name": "Tip"}]}]}]},
        {"id": 11, "prefab": "prefabs/Dude.json", "name": "Dude B"},
        {"id": 12, "name": "Boss", "components": [{"type": "Pusher",
            "fields": {"buddy": {"ref": 42}, "point": {"ref": 44}, "points": [{"ref": 41}, {"ref": "10/3"}]}}]}
    ]})")) << log.Entries().back().text;
    auto* a = GameObject::Find("Dude A");
    ASSERT_NE(a, nullptr);
    auto* pusher = a->GetComponent<Pusher>();
    auto* grip = a->transform()->Find("Grip");
    ASSERT_TRUE(pusher && grip);

    // On the instance's root, referring into the instance and to an added child.
    auto* tracker = a->GetComponent<Tracker>();
    ASSERT_NE(tracker, nullptr);
    // Set through "10/2": the pusher that came with the prefab, not the one added to the hand.
    EXPECT_EQ(tracker->follow.Get(), pusher);
    auto* marker = grip->Find("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(tracker->anchor.Get(), marker);
    EXPECT_TRUE(tracker->awoke);

    // On an inner object, with its enabled flag, referring out to the scene.
    auto* handPusher = grip->gameObject()->GetComponent<Pusher>();
    ASSERT_NE(handPusher, nullptr);
    EXPECT_FALSE(handPusher->enabled());
    EXPECT_EQ(handPusher->target->name(), "Boss");
    EXPECT_EQ(handPusher->buddy.Get(), pusher);
    // Awake runs on a disabled component too, and its reference into the instance was set by then.
    EXPECT_EQ(handPusher->awakeSawBuddy, 1);

    // The added child is a whole object: placed under its target, with its own parts.
    EXPECT_EQ(marker->parent(), grip);
    // The offsets add up along the chain: root (4, 0, 0), hand (0, 1, 0) and marker (0, 0, 1) give
    // (4, 1, 1).
    EXPECT_NEAR(marker->position().x, 4.f, 1e-5f);
    EXPECT_NEAR(marker->position().y, 1.f, 1e-5f);
    EXPECT_NEAR(marker->position().z, 1.f, 1e-5f);
    // Follows id 42, a component added by another list of the same instance.
    EXPECT_EQ(marker->GetComponent<Tracker>()->follow.Get(), handPusher);
    EXPECT_NE(marker->Find("Tip"), nullptr);

    // The rest of the scene refers to the added parts by their plain ids.
    auto* boss = GameObject::Find("Boss")->GetComponent<Pusher>();
    EXPECT_EQ(boss->buddy.Get(), handPusher);
    EXPECT_EQ(boss->point.Get(), marker->Find("Tip"));
    ASSERT_EQ(boss->points.size(), 2u);
    EXPECT_EQ(boss->points[0].Get(), marker);
    EXPECT_EQ(boss->points[1].Get(), grip);

    // Only that instance has them: not its sibling, not the prefab.
    auto* b = GameObject::Find("Dude B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Tracker>(), nullptr);
    // Found under its old name: the rename to Grip stayed with Dude A as well.
    EXPECT_EQ(b->transform()->Find("Hand")->childCount(), 0);
    EXPECT_EQ(b->transform()->Find("Hand")->gameObject()->GetComponent<Pusher>(), nullptr);
    // Instances share this template, so a part added to it by mistake would turn up in later
    // instances.
    GameObject* tmpl = Assets::LoadPrefab("prefabs/Dude.json");
    EXPECT_EQ(tmpl->GetComponent<Tracker>(), nullptr);
    EXPECT_EQ(tmpl->transform()->Find("Hand")->childCount(), 0);
}

// Two files use the ids 2 and 3 for different things, so each reference must be read in the id
// space of the file that wrote it. In the crew file {"ref": 2} is the crew's pusher and "5/3" is
// the hand of the dude placed as 5.
TEST_F(SceneLoad, APrefabsInstanceAddsPartsThatItsOwnInstancesCarryAndName) {
    AddFile("prefabs/Dude.json", kDudePrefab);
    // A crew holds a dude instance with a tracker on its root following the
    // crew's own pusher, and a flag child. The crew's ids 2 and 3 are its own,
    // not the dude's 2 and 3.
    AddFile("prefabs/Crew.json", R"({"root": {"id": 1, "name": "Crew",
        "components": [{"type": "Pusher", "id": 2, "fields": {"speed": 11, "point": {"ref": 52}}}],
        "children": [
          {"id": 3, "name": "Seat"},
          {"id": 5, "prefab": "prefabs/Dude.json", "name": "Driver",
           "addComponents": [{"target": 1, "components": [{"type": "Tracker", "id": 50,
               "fields": {"follow": {"ref": 2}, "anchor": {"ref": "5/3"}}}]}],
           "addChildren": [{"target": 3, "children": [{"id": 52, "name": "Flag"}]}]}]}})");
    // Targets 50 and 52 are parts the crew added to its dude. They count as the crew's own, so the
    // scene names them without passing through instance 5.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 20, "prefab": "prefabs/Crew.json", "name": "Crew A",
         "overrides": [{"target": 50, "enabled": false}, {"target": 52, "name": "Banner"}]},
        {"id": 21, "name": "Watcher", "components": [{"type": "Tracker",
            "fields": {"follow": {"ref": "20/2"}, "anchor": {"ref": "20/5"}}}]}
    ]})")) << log.Entries().back().text;
    auto* crew = GameObject::Find("Crew A");
    ASSERT_NE(crew, nullptr);
    auto* driver = crew->transform()->Find("Driver");
    ASSERT_NE(driver, nullptr);
    auto* tracker = driver->gameObject()->GetComponent<Tracker>();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->follow.Get(), crew->GetComponent<Pusher>()) << "remapped to this copy of the crew";
    EXPECT_EQ(tracker->anchor.Get(), driver->Find("Hand"));
    EXPECT_FALSE(tracker->enabled()) << "the scene overrides an added part by the crew's id for it";
    // The flag added under the driver's hand is now called Banner, and the crew pusher's reference
    // to id 52 still leads to it.
    EXPECT_EQ(driver->Find("Hand/Banner"), crew->GetComponent<Pusher>()->point.Get());

    auto* watcher = GameObject::Find("Watcher")->GetComponent<Tracker>();
    EXPECT_EQ(watcher->follow.Get(), crew->GetComponent<Pusher>()) << "20/2 is the crew's pusher, not the dude's";
    EXPECT_FLOAT_EQ(watcher->follow->speed, 11.f);
    // "20/5" names the nested instance as a whole, which resolves to the transform of its root,
    // Driver.
    EXPECT_EQ(watcher->anchor.Get(), driver);
}

TEST_F(SceneLoad, AddedPartsAreCheckedLikeTheRestAndABadOneLoadsNothing) {
    AddFile("prefabs/Dude.json", kDudePrefab);
    Make("Existing");
    // Each case is one instance (plus a scene object 12) with one fault.
    struct Case {
        const char* instance;
        // Each of these must occur in the one error line: usually the object, the component, the
        // field and the cause.
        std::vector<const char*> mentions;
    };
    // Several faults depend on the scene built below. Id 12 is taken by Boss and id 10 by the
    // instance itself, so reusing either is a duplicate, and a follow reference to 12 finds an
    // object that has no Pusher. The last case gives an instance a plain components list and
    // expects the message to point to addComponents.
    const Case cases[] = {
        {R"("addComponents": [{"target": 1, "components": [{"type": "Brain", "id": 40}]}])",
         {"object \"Dude A\" (id 10)", "component Brain", "unknown component type"}},
        {R"("addComponents": [{"target": 3, "components": [{"type": "Pusher", "fields": {"speeed": 1}}]}])",
         {"object \"Dude A\" (id 10)", "component Pusher", "field \"speeed\"", "unknown field"}},
        {R"("addComponents": [{"target": 3, "components": [{"type": "Pusher", "fields": {"target": {"ref": 77}}}]}])",
         {"object \"Dude A\" (id 10)", "component Pusher", "field \"target\"", "reference to unknown id 77"}},
        {R"("addComponents": [{"target": 99, "components": []}])",
         {"object \"Dude A\" (id 10)", "field \"addComponents\"", "the prefab has no object id 99"}},
        {R"("addChildren": [{"target": 2, "children": []}])",
         {"field \"addChildren\"", "id 2 in the prefab is a component"}},
        {R"("addChildren": [{"children": [{"name": "Marker"}]}])", {"field \"addChildren\"", "\"target\""}},
        {R"("addComponents": [{"target": 1, "component": [{"type": "Pusher"}]}])",
         {"field \"component\"", "unknown key"}},
        {R"("addComponents": {"target": 1})", {"field \"addComponents\"", "must be a list"}},
        {R"("addComponents": [{"target": 1, "components": [{"type": "Pusher", "id": 12}]}])", {"duplicate id 12"}},
        {R"("addChildren": [{"target": 3, "children": [{"id": 10, "name": "Marker"}]}])", {"duplicate id 10"}},
        {R"("addChildren": [{"target": 3, "children": [{"id": 41, "name": "Marker", "colour": 1}]}])",
         {"object \"Marker\" (id 41)", "field \"colour\"", "unknown key"}},
        {R"("addChildren": [{"target": 3, "children": [{"id": 41, "name": "Marker",
             "components": [{"type": "Tracker", "fields": {"follow": {"ref": 12}}}]}]}])",
         {"object \"Marker\" (id 41)", "component Tracker", "field \"follow\"", "has no Pusher"}},
        {R"("components": [{"type": "Tracker"}])", {"\"addComponents\""}},
    };
    for (auto& c : cases) {
        // Boss comes first, so a valid object has already been read when the fault is met.
        std::string scene = std::string(R"({"objects": [{"id": 12, "name": "Boss"},
            {"id": 10, "prefab": "prefabs/Dude.json", "name": "Dude A", )") + c.instance + "}]}";
        AddFile("scenes/Bad.json", scene);
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadScene("Bad")) << c.instance;
        auto errors = log.Lines(LogLevel::Error);
        // Exactly one error: a fault must not set off further messages. The assertion also guards
        // the read of errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.instance;
        EXPECT_THAT(errors[0], ::testing::HasSubstr("scenes/Bad.json: "));
        for (const char* m : c.mentions) EXPECT_THAT(errors[0], ::testing::HasSubstr(m)) << c.instance;
        // A frame runs before the count, so the result also holds once work put off to the end of
        // a frame is done.
        Step(1);
        EXPECT_EQ(ObjectCount(), 1) << c.instance;
        EXPECT_NE(GameObject::Find("Existing"), nullptr);
    }
    // Parts of a plain object belong in its own lists.
    log.Clear();
    // The target is the object's own id, so the key itself is what gets refused on an object that
    // is not a prefab instance.
    EXPECT_FALSE(LoadScene(R"({"objects": [{"id": 1, "name": "Plain",
        "addComponents": [{"target": 1, "components": [{"type": "Tracker"}]}]}]})"));
    EXPECT_TRUE(log.ContainsSubstring("field \"addComponents\"")) << log.Entries().back().text;
    // Checked after the whole table, so it covers the refused cases that had named valid targets
    // in this prefab.
    GameObject* tmpl = Assets::LoadPrefab("prefabs/Dude.json");
    EXPECT_EQ(tmpl->GetComponent<Tracker>(), nullptr) << "a refused instance never touches its prefab";
    EXPECT_EQ(tmpl->transform()->Find("Hand")->childCount(), 0);
}
