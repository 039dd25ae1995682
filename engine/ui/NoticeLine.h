#pragma once
// NoticeLine: a line of text the app keeps on screen, over the game and every
// canvas, for as long as it holds: "Progress could not be saved". Not part of
// any scene, so a scene change leaves it up.
//
//   engine::NoticeLine::Of(world).Set("Progress could not be saved");
//   engine::NoticeLine::Of(world).Set("");  // gone
//
// It is a dark band across the top of the screen with the text in it,
// wrapped to the screen's width, drawn through UiOverlay::top at the end of
// each frame (headless runs build the quads too; nothing draws them).
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Font;

class NoticeLine : public WorldService {
public:
    explicit NoticeLine(World& world);
    ~NoticeLine() override;

    static NoticeLine& Of(World& world) { return world.Service<NoticeLine>(); }

    void Set(std::string text);  // empty: no notice
    const std::string& Text() const { return text_; }

    // The band and the text for a `screen`-sized drawable (pixels, y down).
    void Build(Vector2 screen, UiDrawList& out);

    float fontSize = 20;  // pixels
    Color background{0.55f, 0.08f, 0.06f, 0.92f};
    Color color = Color::White();

private:
    World& world_;
    int system_ = 0;
    std::string text_;
    std::shared_ptr<Font> font_;
};

}  // namespace engine
