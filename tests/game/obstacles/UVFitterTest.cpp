// The tiling fitter: the renderer's own material tiles with the object's
// world scale on x and z.
#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"
#include "game/obstacles/UVFitter.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Trundle::Utils::UVFitter;

// Puts a fitter on a strip with a known world scale, runs one step and reads the tiling from the
// material the renderer draws with. The tiling is the world scale on x and z times the multiplier,
// and it must land on the renderer's own copy, leaving the shared material as it was. The second
// test leaves the renderer out and expects an error and no tiling in the state.
class UVFitterTest : public testing_support::EngineTest {};

TEST_F(UVFitterTest, TilesWithTheWorldScale) {
    struct Case {
        engine::Vector2 multiplier;
        bool scaleX, scaleZ;
        engine::Vector2 expected;
    };
    // World x is 3 and z is 5, so a multiplier of (2, 0.5) gives 6 and 2.5. An axis that is
    // switched off tiles at plain 1: its multiplier of 2 isn't applied either.
    const Case cases[] = {
        {{1, 1}, true, true, {3, 5}},
        {{2, 0.5f}, true, true, {6, 2.5f}},
        {{2, 2}, false, true, {1, 10}},
        {{2, 2}, true, false, {6, 1}},
    };
    // The renderers get only a raw pointer, so the test owns the material and keeps it alive
    // through all the cases.
    auto shared = std::make_unique<engine::Material>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "multiplier " << c.multiplier.x << ", " << c.multiplier.y);
        // World scale (3, 1, 5): half of it from the parent.
        engine::GameObject* parent = Make("Road");
        parent->transform()->SetLocalScale({1.5f, 1, 1});
        engine::GameObject* strip = Make("Strip", parent);
        // On x, 1.5 from the parent times 2 gives 3. The local scale alone would give 2 and fail
        // the case.
        strip->transform()->SetLocalScale({2, 1, 5});
        auto* r = strip->AddComponent<engine::MeshRenderer>();
        r->sharedMaterial = shared.get();
        auto* fitter = strip->AddComponent<UVFitter>();
        // The fields are filled in before the step, since the fitter has done its work by the end
        // of it.
        fitter->renderer = r;
        fitter->tilingMultiplier = c.multiplier;
        fitter->scaleX = c.scaleX;
        fitter->scaleZ = c.scaleZ;
        Step();
        const engine::Vector2 tiling = r->DrawnMaterial()->mainTextureScale;
        EXPECT_NEAR(tiling.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(tiling.y, c.expected.y, 1e-4f);
        EXPECT_EQ(r->DrawnMaterial()->GetTextureScale("_MainTex"), tiling);
        EXPECT_NE(r->DrawnMaterial(), shared.get()) << "the renderer's own copy";
        engine::Json state;
        fitter->ExposeState(state);
        EXPECT_NEAR(state["tiling"][1].get<float>(), c.expected.y, 1e-4f);
        // Removes the road and its strip at once, so the next case doesn't run beside them.
        engine::DestroyImmediate(parent);
    }
    EXPECT_EQ(shared->mainTextureScale, engine::Vector2(1, 1)) << "others sharing the material keep theirs";
}

TEST_F(UVFitterTest, WithoutARendererItSaysSoAndDoesNothing) {
    auto* fitter = MakeWith<UVFitter>("Strip");
    Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Field \"renderer\" is empty"));
    engine::Json state;
    fitter->ExposeState(state);
    // Null rather than (1, 1), so the dump tells a fitter that never ran from one that tiled at 1.
    EXPECT_TRUE(state["tiling"].is_null());
}

}  // namespace
