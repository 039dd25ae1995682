// Offscreen renders checked with pixel probes: where the ground is it is
// ground-coloured, shadows darken, labels leave text pixels, the overlay
// draws over the scene, and instancing keeps draw calls flat.
#include <gtest/gtest.h>

#include "engine/render/Effects.h"
#include "engine/render/UiDrawList.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

bool Greenish(const Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
bool Reddish(const Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
std::string Str(const Color& c) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", c.r, c.g, c.b); }

// A camera looking down at the origin, a sun from the upper left, a green
// ground and nothing else: the smallest lit scene.
const char* kGroundScene = R"({"objects": [
  {"id": 1, "name": "Cam", "position": [0, 6, -8], "rotation": [35, 0, 0],
   "components": [{"type": "Camera", "fields": {"backgroundColor": "#0000FF"}}]},
  {"id": 2, "name": "Sun", "rotation": [60, 30, 0], "components": [{"type": "Light", "fields": {"shadowStrength": 0.8}}]},
  {"id": 3, "name": "Ground", "scale": [3, 1, 3],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "color": "#40C040", "castShadows": false}}]}
]})";

}  // namespace

TEST_F(RenderTest, VisualTestSceneShowsGroundPrimitivesAndLabel) {
    ASSERT_TRUE(SceneManager::LoadScene("VisualTest"));
    Step(2);
    const int w = 640, h = 360;
    Image img = Render(w, h);

    auto grass = ScreenOf({-7, 0, 0}, w, h);
    EXPECT_TRUE(Greenish(img.Average(grass.x, grass.y, 2))) << Str(img.Average(grass.x, grass.y, 2));
    auto box = ScreenOf({-4, 0.75f, 2}, w, h);
    EXPECT_TRUE(Reddish(img.Average(box.x, box.y, 2))) << Str(img.Average(box.x, box.y, 2));
    EXPECT_GT(img.Pixel(w / 2, 2).b, 0.8f) << "sky at the top";

    // The label is white text: a band around its anchor holds near-white pixels.
    auto label = ScreenOf(GameObject::Find("Label")->transform()->position(), w, h);
    int white = 0;
    for (int y = label.y - 12; y <= label.y + 12; ++y)
        for (int x = label.x - 90; x <= label.x + 90; ++x) {
            Color c = img.Pixel(x, y);
            white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
        }
    EXPECT_GT(white, 150);

    // 500 figures: two instanced batches, not 1000 draws.
    EXPECT_GE(renderer().Stats().instances, 1000);
    EXPECT_LT(renderer().Stats().drawCalls, 20);
}

TEST_F(RenderTest, DrawCallsDoNotGrowWithTheNumberOfInstances) {
    ASSERT_TRUE(SceneManager::LoadScene("VisualTest"));
    auto crowd = GameObject::Find("Crowd")->GetComponents<MeshInstances>();
    ASSERT_EQ(crowd.size(), 2u);
    auto callsWith = [&](int count) {
        for (auto* m : crowd) m->count = count;
        Step(1);
        Render(320, 180);
        return renderer().Stats();
    };
    RenderStats few = callsWith(500), many = callsWith(10000);
    EXPECT_EQ(few.drawCalls, many.drawCalls);
    EXPECT_EQ(many.instances - few.instances, 2 * (10000 - 500));

    // Game objects sharing a mesh and a material batch the same way.
    int before = callsWith(500).drawCalls;
    for (int i = 0; i < 300; ++i) {
        auto* r = Make("Cone" + std::to_string(i))->AddComponent<MeshRenderer>();
        r->mesh = PrimitiveType::Quad;  // a mesh the scene does not use yet
        r->color = Color(1, i / 300.f, 0);  // tints do not split the batch
        r->transform()->SetPosition({float(i % 20) - 10, 0.5f, float(i / 20)});
    }
    Step(1);
    Render(320, 180);
    EXPECT_EQ(renderer().Stats().drawCalls, before + 2) << "one main and one shadow draw for the new batch";
}

TEST_F(RenderTest, ABoxCastsItsShadowAwayFromTheLight) {
    ASSERT_TRUE(LoadScene(kGroundScene));
    auto* box = Make("Box")->AddComponent<MeshRenderer>();
    box->transform()->SetPosition({0, 1.5f, 0});
    Step(1);
    const int w = 480, h = 320;
    Vector3 dir = GameObject::Find("Sun")->transform()->forward();
    ASSERT_LT(dir.y, 0);
    Vector3 shadowAt = Vector3(0, 1.5f, 0) + dir * (-1.5f / dir.y);  // the box centre projected along the rays
    Vector3 litAt = Vector3(0, 0, 0) - Vector3(dir.x, 0, dir.z) * 4.f;  // the other side of the box
    Image img = Render(w, h);
    auto s = ScreenOf(shadowAt, w, h), l = ScreenOf(litAt, w, h);
    Color shadowed = img.Average(s.x, s.y, 2), lit = img.Average(l.x, l.y, 2);
    EXPECT_TRUE(Greenish(lit)) << Str(lit);
    EXPECT_LT(Luma(shadowed), Luma(lit) * 0.8f) << Str(shadowed) << " vs " << Str(lit);

    // Without shadows both spots are lit alike.
    GameObject::Find("Sun")->GetComponent<Light>()->shadows = false;
    img = Render(w, h);
    EXPECT_NEAR(Luma(img.Average(s.x, s.y, 2)), Luma(img.Average(l.x, l.y, 2)), 0.05f);
}

TEST_F(RenderTest, FogFadesDistantGroundTowardsTheFogColour) {
    ASSERT_TRUE(LoadScene(kGroundScene));
    auto* fog = Make("Env")->AddComponent<RenderSettings>();
    fog->fog = true;
    fog->fogColor = Color(1, 0, 1);
    fog->fogStartDistance = 9;
    fog->fogEndDistance = 14;
    Step(1);
    const int w = 320, h = 240;
    Image img = Render(w, h);
    auto nearP = ScreenOf({0, 0, -3}, w, h), farP = ScreenOf({0, 0, 12}, w, h);
    EXPECT_TRUE(Greenish(img.Average(nearP.x, nearP.y, 1))) << Str(img.Average(nearP.x, nearP.y, 1));
    Color far = img.Average(farP.x, farP.y, 1);
    EXPECT_GT(far.r, 0.9f) << Str(far);
    EXPECT_GT(far.b, 0.9f) << Str(far);
}

TEST_F(RenderTest, NoCameraClearsAndStillDrawsTheOverlay) {
    auto& overlay = world().Service<UiOverlay>();
    overlay.list.Add(UiQuad::Rect({10, 10}, {20, 20}, Color(1, 0, 0)));
    Image img = Render(64, 64);
    EXPECT_TRUE(Reddish(img.Pixel(20, 20)));
    EXPECT_LT(Luma(img.Pixel(50, 50)), 0.2f);
    EXPECT_EQ(overlay.screenSize, Vector2(64, 64));
}

TEST_F(RenderTest, OverlayDrawsInOrderWithTexturesAndClipping) {
    ASSERT_TRUE(LoadScene(kGroundScene));
    Step(1);
    auto& list = world().Service<UiOverlay>().list;
    // A coverage texture: left half opaque, right half clear.
    auto atlas = MakeUiTexture(4, 1, 1);
    atlas->pixels = {255, 255, 0, 0};
    atlas->smooth = false;
    auto rgba = MakeUiTexture(1, 1, 4);
    rgba->pixels = {255, 0, 255, 255};
    list.Add(UiQuad::Rect({0, 0}, {100, 100}, Color(1, 1, 1)));              // white square
    list.Add(UiQuad::Rect({0, 0}, {100, 50}, Color(1, 0, 0, 1), atlas));     // red text-like over its top half
    list.Add(UiQuad::Rect({120, 0}, {80, 80}, Color(1, 1, 1, 1), rgba, {0, 0}, {1, 1},
                          UiClipRect{120, 0, 40, 80}));                       // magenta, clipped to its left half
    Image img = Render(320, 240);
    EXPECT_TRUE(Reddish(img.Pixel(20, 20))) << "covered texels tinted red, drawn over the white";
    EXPECT_GT(Luma(img.Pixel(80, 20)), 0.95f) << "clear texels let the white through";
    EXPECT_GT(Luma(img.Pixel(50, 80)), 0.95f);
    auto magenta = [](const Color& c) { return c.r > 0.9f && c.b > 0.9f && c.g < 0.1f; };
    EXPECT_TRUE(magenta(img.Pixel(130, 40))) << Str(img.Pixel(130, 40));
    EXPECT_FALSE(magenta(img.Pixel(180, 40))) << "clipped away";

    // A texture dropped by the UI frees its GPU copy; a changed one is uploaded again.
    atlas->pixels = {0, 0, 255, 255};
    ++atlas->version;
    img = Render(320, 240);
    EXPECT_GT(Luma(img.Pixel(20, 20)), 0.95f);
    EXPECT_TRUE(Reddish(img.Pixel(80, 20)));
}

TEST_F(RenderTest, ParticlesAndTrailsDrawOverTheScene) {
    ASSERT_TRUE(LoadScene(kGroundScene));
    auto* ps = Make("Fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    ps->startSize = 3;
    ps->endSize = 3;
    ps->startLifetime = 10;
    ps->startColor = ps->endColor = Color(1, 0, 0, 1);
    ps->transform()->SetPosition({-2, 1, 0});
    ps->Emit(1);
    auto* trailObj = Make("Trail");
    auto* trail = trailObj->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 1;
    trail->time = 5;
    trail->startColor = trail->endColor = Color(0, 0, 1, 1);
    for (int i = 0; i <= 10; ++i) {
        trailObj->transform()->SetPosition({2, 0.2f, -2 + i * 0.4f});
        Step(1);
    }
    ASSERT_GT(trail->Points().size(), 5u);
    const int w = 480, h = 320;
    Image img = Render(w, h);
    auto p = ScreenOf({-2, 1, 0}, w, h), t = ScreenOf({2, 0.2f, 0}, w, h);
    EXPECT_TRUE(Reddish(img.Average(p.x, p.y, 1))) << Str(img.Average(p.x, p.y, 1));
    Color tc = img.Average(t.x, t.y, 1);
    EXPECT_GT(tc.b, 0.8f) << Str(tc);
    EXPECT_LT(tc.r, 0.2f) << Str(tc);
}
