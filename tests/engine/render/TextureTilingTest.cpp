// A material's main-texture tiling: the texture coordinates are multiplied
// by it and the texture repeats, so a tiled quad shows the texture twice.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

bool Red(const Color& c) { return c.r > 0.8f && c.g < 0.2f; }
bool Green(const Color& c) { return c.g > 0.8f && c.r < 0.2f; }

}  // namespace

TEST(TextureTilingTest, TheScaleIsADefaultOneTheCopiesKeep) {
    Material m;
    EXPECT_EQ(m.mainTextureScale, Vector2(1, 1));
    EXPECT_EQ(m.GetTextureScale("_Detail"), Vector2(1, 1));
    m.SetTextureScale("_MainTex", {3, 5});
    m.SetTextureScale("_Detail", {2, 2});
    EXPECT_EQ(m.mainTextureScale, Vector2(3, 5));
    auto copy = m.Clone();
    EXPECT_EQ(copy->GetTextureScale("_MainTex"), Vector2(3, 5));
    EXPECT_EQ(copy->GetTextureScale("_Detail"), Vector2(2, 2));
}

TEST_F(RenderTest, ATiledQuadRepeatsItsTexture) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Cam", "position": [0, 0, -2],
       "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000"}}]}
    ]})"));
    auto* quad = Make("Quad")->AddComponent<MeshRenderer>();
    quad->mesh = PrimitiveType::Quad;
    quad->castShadows = false;
    Material* m = quad->material();
    m->unlit = true;
    // Two texels: red on the left half, green on the right, drawn sharp.
    auto tex = MakeUiTexture(2, 1, 4);
    tex->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    tex->smooth = false;
    m->SetTexture("_MainTex", tex);
    Step(1);
    const int w = 320, h = 240;
    // Probes across the quad (world x from -0.5 to 0.5), at an eighth and
    // three eighths either side of the middle.
    struct Probe {
        float x;
        bool redOnce, redTwice;
    };
    const Probe probes[] = {
        {-0.375f, true, true},    // u 0.125 / 0.25
        {-0.125f, true, false},   // u 0.375 / 0.75
        {0.125f, false, true},    // u 0.625 / 1.25: only a repeating texture is red here
        {0.375f, false, false},   // u 0.875 / 1.75
    };
    auto check = [&](bool twice) {
        Image img = Render(w, h);
        for (const Probe& p : probes) {
            auto s = ScreenOf({p.x, 0, 0}, w, h);
            Color c = img.Pixel(s.x, s.y);
            const bool red = twice ? p.redTwice : p.redOnce;
            EXPECT_TRUE(red ? Red(c) : Green(c)) << "x " << p.x << (twice ? " tiled twice" : " once") << ": "
                                                 << c.r << ", " << c.g << ", " << c.b;
        }
    };
    check(false);
    m->SetTextureScale("_MainTex", {2, 1});
    check(true);
}
