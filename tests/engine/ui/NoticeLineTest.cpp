#include "engine/ui/NoticeLine.h"

#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace ui_test;

TEST_F(UiTest, ANoticeDrawsOverEveryCanvasUntilItIsCleared) {
    SetScreen({400, 300});
    Canvas* canvas = MakeCanvas("Canvas", {400, 300});
    MakeImage("Backdrop", canvas->gameObject(), {0, 0}, {400, 300});
    NoticeLine& notice = NoticeLine::Of(world());
    notice.Set("Progress could not be saved (3 change(s) not saved to /somewhere/a/long/way/down/prefs.db)");
    Step();
    const UiOverlay& overlay = world().Service<UiOverlay>();
    ASSERT_EQ(overlay.list.quads.size(), 1u);  // the canvas's own list is left alone
    const auto& top = overlay.top.quads;
    ASSERT_GT(top.size(), 20u);  // the band, then a glyph per visible letter
    const UiQuad& band = top[0];
    EXPECT_FALSE(band.texture);
    EXPECT_EQ(band.corners[0], Vector2(0, 0));
    EXPECT_EQ(band.corners[2].x, 400);
    float lowest = 0, rightmost = 0;
    for (size_t i = 1; i < top.size(); ++i) {
        EXPECT_TRUE(top[i].texture);
        lowest = std::max(lowest, top[i].corners[2].y);
        rightmost = std::max(rightmost, top[i].corners[2].x);
    }
    EXPECT_LE(lowest, band.corners[2].y);  // on the band
    EXPECT_LE(rightmost, 400);             // wrapped to the screen, not cut off
    EXPECT_GT(band.corners[2].y, 2 * notice.fontSize);  // too long for one line at 400 px

    notice.Set("");
    Step();
    EXPECT_TRUE(overlay.top.quads.empty());
    EXPECT_EQ(overlay.list.quads.size(), 1u);
}

}  // namespace
