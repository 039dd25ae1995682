// The track reveal: pieces and free dudes hidden at the start and shown in
// track order as the main camera comes within reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StateDump.h"
#include "engine/render/RenderComponents.h"
#include "game/crowd/Dudes.h"
#include "game/flow/GameplayContainer.h"
#include "tests/support/Harness.h"

namespace {

using namespace Quorvi::Trundle::Gameplay;
using engine::GameObject;
using engine::Vector3;

// Each test adds its pieces under the sleeping root, then calls Wake. The sort by z and the first
// hiding are done by then, so a piece added later would not be part of the order. Step afterwards
// runs the reveal against wherever the camera stands at that moment.
class LevelConstructorTest : public testing_support::EngineTest {
protected:
    // A camera at z = 0 (unless told otherwise) and a content root, still
    // asleep, with a constructor showing chunks within 10 m and dudes within 5 m.
    void SetUp() override {
        EngineTest::SetUp();
        if (withCamera) {
            cameraObject = Make("Main Camera");
            cameraObject->AddComponent<engine::Camera>();
        }
        // The root must be inactive before the components go on: they then wake together in Wake,
        // with the distances, the tweens and the constructor link already set and the content in
        // place.
        root = Make("Level");
        root->SetActive(false);
        builder = root->AddComponent<LevelConstructor>();
        builder->chunkShowDistance = 10;
        builder->dudeShowDistance = 5;
        builder->chunkShowOffset = {0, -4, 0};
        // Linear and short, so that a wait of 0.4 s, twice the duration, is certain to see either
        // tween finished.
        builder->chunkShowTween.Duration = 0.2f;
        builder->chunkShowTween.Ease = engine::Ease::Linear;
        builder->dudeShowTween.Duration = 0.2f;
        builder->dudeShowTween.Ease = engine::Ease::Linear;
        container = root->AddComponent<GameplayContainer>();
        container->constructor = builder;
    }

    // The piece's own active flag stays true under the sleeping root. A false activeSelf after
    // Wake therefore means that the constructor hid it, not that its parent is off.
    GameObject* AddChunk(const std::string& name, Vector3 at) {
        GameObject* g = Make(name, root);
        g->transform()->SetPosition(at);
        g->AddComponent<Chunk>();
        return g;
    }
    // The scale of 2 differs from the default of 1, so a dude that grew back to unit size instead
    // of its own size would be noticed.
    GameObject* AddDude(const std::string& name, Vector3 at) {
        GameObject* g = Make(name, root);
        g->transform()->SetPosition(at);
        g->transform()->SetLocalScale({2, 2, 2});
        g->AddComponent<JointHolder>();
        return g;
    }
    void Wake() { root->SetActive(true); }
    void MoveCamera(float z) { cameraObject->transform()->SetPosition({0, 0, z}); }

    // A reference whose object is gone turns into a marker instead of being dereferenced, so a
    // stale entry shows up as a mismatch in the comparison.
    static std::vector<std::string> Names(const std::vector<engine::Ref<GameObject>>& list) {
        std::vector<std::string> out;
        for (auto& r : list) out.push_back(r ? r->name() : "<destroyed>");
        return out;
    }

    // Read once, in SetUp, so a derived fixture has to change it before calling the base SetUp.
    bool withCamera = true;
    // Stays null when withCamera is false; MoveCamera dereferences it and must not be called then.
    GameObject* cameraObject = nullptr;
    GameObject* root = nullptr;
    LevelConstructor* builder = nullptr;
    GameplayContainer* container = nullptr;
};

TEST_F(LevelConstructorTest, AtStartOnlyWhatIsStrictlyWithinReachShowsAndWithoutAnimation) {
    struct Case {
        const char* name;
        float z;
        bool shown;
    };
    // Reach is the signed difference in z, tested with a strict less-than. -30 is less than 10, so
    // a piece behind the camera shows, while 10 < 10 fails and the piece exactly at reach stays
    // hidden.
    const Case cases[] = {{"behind", -30, true}, {"here", 0, true},     {"just inside", 9.99f, true},
                          {"at reach", 10, false}, {"far", 40, false}};
    std::vector<GameObject*> chunks;
    // With x = 3 and y = 1 the piece at 9.99 lies about 10.5 m from the camera in a straight line.
    // It still shows, so only z can be what is measured.
    for (const Case& c : cases) chunks.push_back(AddChunk(c.name, {3, 1, c.z}));
    GameObject* nearDude = AddDude("near dude", {0, 0, 4.9f});
    GameObject* dudeAtReach = AddDude("dude at reach", {0, 0, 5});
    Wake();

    for (size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(chunks[i]->activeSelf(), cases[i].shown);
        // A piece shown through the tween would start 4 m lower, at y = -3.
        EXPECT_EQ(chunks[i]->transform()->position(), Vector3(3, 1, cases[i].z));  // no rise at the start
    }
    EXPECT_TRUE(nearDude->activeSelf());
    EXPECT_EQ(nearDude->transform()->localScale(), Vector3(2, 2, 2));  // no growth at the start
    EXPECT_FALSE(dudeAtReach->activeSelf());
    // The sorted list holds just the pieces still hidden, whereas the container goes on counting
    // all five chunks and both dudes.
    EXPECT_EQ(Names(builder->SortedChunks()), (std::vector<std::string>{"at reach", "far"}));
    EXPECT_EQ(container->Chunks().size(), 5u);
    EXPECT_EQ(container->Dudes().size(), 2u);
}

TEST_F(LevelConstructorTest, EqualKeysKeepTheirOrderAndSidewaysPlaceDoesNotCount) {
    AddChunk("left", {-20, 0, 30});
    AddChunk("right", {20, 0, 30});
    AddChunk("centre", {0, 0, 30});
    AddChunk("earlier", {50, 0, 20});
    Wake();
    // The three pieces at z = 30 stay in the order they were added, which takes a stable sort.
    // "earlier" comes first by z = 20 although it is about 54 m away in a straight line, farther
    // than any of the others.
    EXPECT_EQ(Names(builder->SortedChunks()), (std::vector<std::string>{"earlier", "left", "right", "centre"}));
}

TEST_F(LevelConstructorTest, SeveralPiecesShowInOneFrameRisingAndGrowingIntoPlace) {
    GameObject* a = AddChunk("a", {0, 2, 20});
    GameObject* b = AddChunk("b", {0, 2, 22});
    GameObject* c = AddChunk("c", {0, 2, 24});
    GameObject* d = AddChunk("d", {0, 2, 60});
    GameObject* dude = AddDude("dude", {1, 0, 20.5f});
    Wake();
    // One frame with the camera still at 0 proves that the update alone reveals nothing: the
    // nearest piece is 20 m away.
    Step();
    ASSERT_FALSE(a->activeSelf());

    // From z = 16 the pieces are 4, 6 and 8 m ahead and the dude 4.5 m, while d is 44 m ahead. All
    // three chunks have to appear in this single frame, so the reveal cannot stop after one piece
    // per update.
    MoveCamera(16);  // a, b and c within 10 m, the dude within 5 m
    Step();
    for (GameObject* g : {a, b, c}) {
        EXPECT_TRUE(g->activeSelf()) << g->name();
        EXPECT_LT(g->transform()->position().y, 2.f) << g->name() << " starts below its place";
    }
    EXPECT_FALSE(d->activeSelf());
    EXPECT_TRUE(dude->activeSelf());
    EXPECT_LT(dude->transform()->localScale().x, 2.f);
    // A dude leaves the hidden list as soon as its growth starts, not when it ends.
    EXPECT_TRUE(builder->SortedDudes().empty());

    StepSeconds(0.4f);
    for (GameObject* g : {a, b, c}) EXPECT_NEAR(g->transform()->position().y, 2.f, 1e-4f) << g->name();
    EXPECT_NEAR(dude->transform()->localScale().x, 2.f, 1e-4f);
    EXPECT_EQ(Names(builder->SortedChunks()), (std::vector<std::string>{"d"}));
}

TEST_F(LevelConstructorTest, TheFirstPieceStillTooFarHoldsBackTheOnesAfterIt) {
    GameObject* moved = AddChunk("moved", {0, 0, 20});
    GameObject* next = AddChunk("next", {0, 0, 25});
    Wake();
    // The order is fixed at wake, but reach is tested against the piece's present position. From z
    // = 20 the moved piece is 60 m ahead and still heads the list, so the next one waits although
    // it is only 5 m ahead.
    moved->transform()->SetPosition({0, 0, 80});  // taken away while hidden; its place in the order stays
    MoveCamera(20);
    Step(3);
    EXPECT_FALSE(moved->activeSelf());
    EXPECT_FALSE(next->activeSelf()) << "waits behind the first piece in track order";

    // Now the head is 80 - 75 = 5 m ahead and shows. The next piece, 50 m behind the camera,
    // follows in the same frame because nothing holds it back any more.
    MoveCamera(75);
    Step();
    EXPECT_TRUE(moved->activeSelf());
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(LevelConstructorTest, ADestroyedHiddenPieceIsSkipped) {
    GameObject* a = AddChunk("a", {0, 0, 20});
    GameObject* gone = AddChunk("gone", {0, 0, 21});
    GameObject* c = AddChunk("c", {0, 0, 22});
    // This dude heads its list, being at 20 before 21, so the dead entry must be dropped for the
    // live dude behind it to get its turn. The destroyed chunk tests the same in the middle of a
    // list.
    GameObject* goneDude = AddDude("gone dude", {0, 0, 20});
    GameObject* dude = AddDude("dude", {0, 0, 21});
    Wake();
    engine::Destroy(gone);
    engine::Destroy(goneDude);
    // Gives the destruction a frame to complete while everything is still out of reach, so the
    // reveal later meets dead references.
    Step();

    // From z = 18 the surviving chunks are 2 and 4 m ahead and the dude 3 m, all within reach.
    // Both lists must end empty, so destroyed entries are removed and not just passed over.
    MoveCamera(18);
    Step();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_TRUE(dude->activeSelf());
    EXPECT_TRUE(builder->SortedChunks().empty());
    EXPECT_TRUE(builder->SortedDudes().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LevelConstructorTest, ADestroyedPivotStopsTheReveal) {
    GameObject* a = AddChunk("a", {0, 0, 20});
    Wake();
    engine::Destroy(cameraObject);
    // Without its pivot the constructor can measure nothing: the piece stays hidden and listed,
    // and the frames pass without an error in the log.
    Step(3);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Names(builder->SortedChunks()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

class LevelWithoutCameraTest : public LevelConstructorTest {
protected:
    // The flag has to be cleared first, since the base SetUp reads it to decide whether to make
    // the camera.
    void SetUp() override {
        withCamera = false;
        LevelConstructorTest::SetUp();
    }
};

TEST_F(LevelWithoutCameraTest, NothingIsHiddenAndNothingRevealed) {
    // At 500 m both would be hidden if the scene had a camera. Staying active shows that hiding
    // depends on a pivot, as otherwise content would vanish with nothing to bring it back.
    GameObject* far = AddChunk("far", {0, 0, 500});
    GameObject* dude = AddDude("dude", {0, 0, 500});
    Wake();
    Step(3);
    EXPECT_TRUE(far->activeSelf());
    EXPECT_TRUE(dude->activeSelf());
    EXPECT_EQ(container->Data(), nullptr);
    EXPECT_TRUE(builder->SortedChunks().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A scene file that lists the camera after the level's content: the camera
// has not woken when the content does, and is still the pivot.
TEST_F(LevelWithoutCameraTest, ACameraLaterInTheSceneFileIsStillThePivot) {
    // The container finds its constructor through the reference to id 10. Near, 5 m ahead, is
    // within the 10 m reach and Far, at 50 m, is not, so a list holding just Far proves that the
    // late camera was used for measuring.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Level", "components": [
            {"type": "LevelConstructor", "id": 10, "fields": {"chunkShowDistance": 10, "dudeShowDistance": 5}},
            {"type": "GameplayContainer", "id": 11, "fields": {"constructor": {"ref": 10}}}],
         "children": [
            {"id": 2, "name": "Near", "position": [0, 0, 5], "components": [{"type": "Chunk", "id": 20}]},
            {"id": 3, "name": "Far", "position": [0, 0, 50], "components": [{"type": "Chunk", "id": 30}]}]},
        {"id": 4, "name": "Main Camera", "components": [{"type": "Camera", "id": 40}]}]})"));
    Step();
    GameObject* level = engine::GameObject::Find("Level");
    ASSERT_NE(level, nullptr);
    auto* built = level->GetComponent<LevelConstructor>();
    EXPECT_EQ(Names(built->SortedChunks()), (std::vector<std::string>{"Far"}));

    const auto doc = dump::Document(world());
    const auto& objects = doc["scenes"][0]["objects"];
    // These indices follow the order in the scene text: Level is its first object and
    // LevelConstructor the first component. Reordering either there means changing them here.
    const auto& state = objects[0]["components"][0]["state"];
    EXPECT_EQ(state["hiddenChunks"], 1);
    EXPECT_EQ(state["hiddenDudes"], 0);
    // The dump names the piece at the head of each hidden list, and gives null when the list is
    // empty.
    EXPECT_EQ(state["nextChunk"], "Far");
    EXPECT_TRUE(state["nextDude"].is_null());
    EXPECT_EQ(state["pivot"], true);
}

}  // namespace
