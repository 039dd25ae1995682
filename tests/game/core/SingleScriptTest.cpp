/*
 * Checks a holder that never creates anything: a component registers itself when it wakes, and I()
 * and Exists() report it until it is destroyed. The tests place components by hand or from scene
 * JSON and then vary the order of waking, duplicates, destruction and scene changes. Destroyed
 * objects are looked at after a Step(), through a Ref where the object itself is in question.
 */
#include <gmock/gmock.h>

#include "game/core/SingleManager.h"
#include "game/core/SingleScript.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::GameCore::Manager::SingleManager;
using QuorviLab::Utility::Singleton::SingleScript;

namespace {

struct Cameras : SingleScript<Cameras> {};
struct Screens : SingleScript<Screens> {};

struct Coins : SingleManager<Coins> {
    int inits = 0;
    void Init() override { ++inits; }
};

// Records what it sees of Cameras on waking and on its first frame.
struct CamerasReader : Behaviour {
    // Both flags start at the opposite of what the test expects, so a callback that never ran
    // makes it fail.
    bool sawOnAwake = true;
    bool sawOnStart = false;
    void Awake() override { sawOnAwake = Cameras::Exists(); }
    void Start() override { sawOnStart = Cameras::I() != nullptr; }
};

class SingleScriptTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The scene JSON of the last test names the component by this string.
        TypeRegistry::Register<Cameras>("CoreTest.Cameras");
    }
};

}  // namespace

TEST_F(SingleScriptTest, FirstToWakeRegistersAndASecondIsIgnoredAliveAndUnregistered) {
    ASSERT_FALSE(Cameras::Exists()) << "a component of an earlier test world reads absent";
    auto* first = MakeWith<Cameras>("First");
    auto* second = MakeWith<Cameras>("Second");
    // A Ref reads false once its object is destroyed, whereas the plain pointer would still be
    // non-null and could not be tested.
    Ref<Cameras> secondRef = second;
    EXPECT_EQ(Cameras::I(), first);
    Step(2);
    EXPECT_TRUE(secondRef) << "the newcomer is not destroyed";
    EXPECT_EQ(Cameras::I(), first);

    // The newcomer goes first, to show that a component clears the registration only if it is the
    // registered one.
    Destroy(second->gameObject());
    Step(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Cameras::I(), first) << "destroying the unregistered one leaves the registered one";

    Destroy(first->gameObject());
    Step(1);
    EXPECT_FALSE(Cameras::Exists());
    EXPECT_EQ(Cameras::I(), nullptr);

    auto* third = MakeWith<Cameras>("Third");
    EXPECT_EQ(Cameras::I(), third) << "a later one registers once the old one is gone";
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << "all of this is silent";
}

TEST_F(SingleScriptTest, AbsentUntilTheComponentWakesSoAnEarlierAwakeMissesIt) {
    auto* level = Make("Level");
    // Switched off before the children are added, so that neither wakes when it is made.
    // SetActive(true) then wakes both in one pass, the reader before Cameras because it was added
    // first.
    level->SetActive(false);
    auto* reader = MakeWith<CamerasReader>("Reader", level);
    MakeWith<Cameras>("Cameras", level);
    EXPECT_FALSE(Cameras::Exists()) << "an inactive object has not woken";

    level->SetActive(true);
    EXPECT_TRUE(Cameras::Exists());
    Step(1);
    EXPECT_FALSE(reader->sawOnAwake) << "the reader woke first, in hierarchy order";
    EXPECT_TRUE(reader->sawOnStart);
}

TEST_F(SingleScriptTest, EachTypeHasItsOwnHolderAndManagersAreNeverInitialisedByTheHolder) {
    auto* cams = MakeWith<Cameras>("Cameras");
    auto* coins = MakeWith<Coins>("Coins");
    EXPECT_FALSE(Screens::Exists());
    EXPECT_EQ(Cameras::I(), cams);
    EXPECT_EQ(Coins::I(), coins);
    // Several frames pass, so an Init() called late, on a first frame or an update, would be
    // counted too.
    Step(3);
    EXPECT_EQ(coins->inits, 0) << "Init() belongs to the level's start-up";

    // Removing one type's instance must leave the other's registered, which a holder shared
    // between types would not do.
    Destroy(cams->gameObject());
    Step(1);
    EXPECT_FALSE(Cameras::Exists());
    EXPECT_EQ(Coins::I(), coins);
}

TEST_F(SingleScriptTest, ASceneLoadReplacesTheSceneOwnInstance) {
    // The same text is loaded twice, so the instances differ only in the scene they belong to, and
    // the scene name tells them apart.
    const char* scene = R"({"objects": [{"id": 1, "name": "Cameras", "components": [{"type": "CoreTest.Cameras"}]}]})";
    ASSERT_TRUE(LoadScene(scene, "One"));
    Cameras* first = Cameras::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->scene()->name(), "One");

    ASSERT_TRUE(LoadScene(scene, "Two"));
    ASSERT_TRUE(Cameras::Exists());
    EXPECT_NE(Cameras::I(), first) << "the old scene's instance went with its scene";
    EXPECT_EQ(Cameras::I()->gameObject()->scene()->name(), "Two");
}
