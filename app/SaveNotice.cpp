/*
 * Works at most once a second: flushes again while a save error stands, then hands the notice line
 * a text only when it differs from the last one.
 */
#include "app/SaveNotice.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/NoticeLine.h"

std::string SaveNotice::Text(const std::string& saveError) {
    if (saveError.empty()) return {};
    return "Progress could not be saved (" + saveError + "). Retrying while the game runs.";
}

void SaveNotice::AfterFrame(engine::World& world, Clock::time_point now) {
    if (now < next_) return;
    next_ = now + std::chrono::seconds(1);
    if (!engine::Prefs::SaveError().empty()) engine::Prefs::Flush();
    // Read again after the flush, so a retry that worked shows at once.
    const std::string text = Text(engine::Prefs::SaveError());
    if (text == shown_) return;
    shown_ = text;
    engine::NoticeLine::Of(world).Set(text);
}
