#pragma once
// A fresh engine with an offscreen OpenGL context and a renderer. Tests that
// need a GPU skip when this machine cannot make an EGL surfaceless context.
#include <memory>

#include "engine/render/GlContext.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "tests/support/Harness.h"

namespace testing_support {

struct Vector2Int {
    int x, y;
};

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!engine::OffscreenGlAvailable(&why)) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
        gl_ = engine::OffscreenGl::Create(&why);
        ASSERT_TRUE(gl_) << why;
        renderer_ = std::make_unique<engine::Renderer>();
        ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    }
    void TearDown() override {
        renderer_.reset();  // GL objects go while the context is current
        gl_.reset();
        EngineTest::TearDown();
    }

    engine::Image Render(int w = 640, int h = 360) {
        renderer_->RenderOffscreen(world(), w, h);
        return renderer_->ReadPixels();
    }
    engine::Renderer& renderer() { return *renderer_; }

    // Where a world point lands in an image of this size, through the main camera.
    static Vector2Int ScreenOf(const engine::Vector3& p, int w, int h) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(p, {float(w), float(h)});
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

private:
    std::unique_ptr<engine::OffscreenGl> gl_;
    std::unique_ptr<engine::Renderer> renderer_;
};

}  // namespace testing_support
