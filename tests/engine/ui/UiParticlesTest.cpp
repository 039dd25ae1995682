#include "engine/ui/UiParticles.h"

#include "UiFixture.h"
#include "engine/render/Effects.h"

namespace ui_test {
namespace {

Vector2 Centre(const UiQuad& q) { return (q.corners[0] + q.corners[2]) * 0.5f; }

// Three panels in hierarchy order on a half-scale screen: a back panel, a
// burst of particles, a front panel over both.
class UiParticlesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({540, 960});
        canvas = MakeCanvas();
        back = MakeImage("Back", canvas->gameObject(), {0, 0}, {600, 600});
        back->color = Color(0, 0, 1, 1);
        burst = MakeRect("Burst", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {10, 10});
        GameObject* go = burst->gameObject();
        system = go->AddComponent<ParticleSystem>();
        system->playOnAwake = false;
        system->simulationSpace = SimulationSpace::Local;
        system->startLifetime = 10;
        system->startSize = system->endSize = 20;
        system->startSpeed = 100;
        system->coneAngle = 90;
        system->startColor = system->endColor = Color(1, 1, 0, 1);
        particles = go->AddComponent<UiParticles>();
        particles->color = Color(1, 0.5f, 1, 0.5f);
        front = MakeImage("Front", canvas->gameObject(), {0, -250}, {100, 100});
        front->color = Color(1, 0, 0, 1);
    }
    const UiDrawList& List() { return world().Service<UiOverlay>().list; }
    Canvas* canvas = nullptr;
    Image* back = nullptr;
    Image* front = nullptr;
    RectTransform* burst = nullptr;
    ParticleSystem* system = nullptr;
    UiParticles* particles = nullptr;
};

TEST_F(UiParticlesTest, ABurstDrawsBetweenThePanelsAroundItsRectangle) {
    system->Emit(3);
    Step(5);
    const UiDrawList& list = List();
    ASSERT_EQ(list.quads.size(), 5u);
    EXPECT_EQ(list.quads[0].color, back->color);
    EXPECT_EQ(list.quads[4].color, front->color);
    ASSERT_EQ(system->particleCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const UiQuad& q = list.quads[1 + i];
        const ParticleSystem::Particle& p = system->Particles()[i];
        // Canvas units from the rectangle's pivot, at half scale on screen.
        Vector2 expected = ui().LocalToScreen(burst, {p.position.x, p.position.y});
        EXPECT_NEAR(Centre(q).x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(Centre(q).y, expected.y, 1e-3f) << i;
        EXPECT_NEAR(q.corners[2].x - q.corners[0].x, 10, 1e-3f) << i;  // 20 units
        EXPECT_GT(glm::length(Vector2(p.position.x, p.position.y)), 1) << i;  // it flew, in the plane
        EXPECT_EQ(q.color, Color(1, 0.5f, 0, 0.5f)) << i;  // the particle's colour times the graphic's
        ASSERT_TRUE(q.texture);
        EXPECT_EQ(q.texture, UiParticles::DotTexture());
    }
    EXPECT_TRUE(system->drawnByUi);  // the 3D pass leaves it to the canvas
    particles->SetEnabled(false);
    Step();
    EXPECT_FALSE(system->drawnByUi);
    EXPECT_EQ(List().quads.size(), 2u);
}

TEST_F(UiParticlesTest, GravityPullsDownTheScreenAndGroupsFadeTheParticles) {
    system->startSpeed = 0;
    system->gravity = 200;
    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    system->Emit(1);
    Step();
    float y0 = Centre(List().quads[1]).y;
    Step(10);
    EXPECT_GT(Centre(List().quads[1]).y, y0 + 1);  // about 2 px down after 0.2 s
    EXPECT_NEAR(List().quads[1].color.a, 0.25f, 1e-6f);
}

// In World space the particles stay where they left when the emitter moves.
TEST_F(UiParticlesTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    system->simulationSpace = SimulationSpace::World;
    system->startSpeed = 0;
    system->Emit(1);
    Step();
    Vector2 before = Centre(List().quads[1]);
    burst->transform()->SetLocalPosition({80, 0, 0});
    Step();
    Vector2 after = Centre(List().quads[1]);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    EXPECT_NEAR(ui().LocalToScreen(burst, {0, 0}).x - before.x, 40, 1e-3f);  // the emitter did move
}

}  // namespace
}  // namespace ui_test
