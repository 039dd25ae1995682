/*
 * Fills and shows the finish table's rows, either in a routine that pauses after each row or in
 * one pass when the table is switched off. Both ways take their row count from RowsToFill and hand
 * each place to ShowRow, which pairs the racer and the row at the same index. UpdateTable
 * therefore has to come before StartAnimation. The routine handle and the collected show tweens
 * are what StopTableAnimation needs to cut a run short.
 */
#include "game/screens/TableView.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "game/economy/Wallet.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Trundle::UI::FinishTable {

void RowView::SetRow(const Quorvi::Trundle::CharacterData& character, int place, int earnedCoins) {
    // From place 4 on neither branch writes the coins text, so it keeps whatever it held.
    const bool coinPlace = place >= 0 && place < kCoinPlaces;
    if (character.IsPlayer()) {
        if (engine::Image* flag = currentFlag.Get()) flag->gameObject()->SetActive(false);
        if (engine::Image* base = spriteBase.Get()) {
            base->color = playerColor;
            if (engine::RectTransform* r = base->gameObject()->GetComponent<engine::RectTransform>())
                r->sizeDelta = playerSize;
        }
        if (engine::Text* c = coins.Get(); c && coinPlace) c->text = std::to_string(earnedCoins);
    } else {
        // With an empty flag list the image keeps the sprite it has; the check also keeps the
        // random index from being drawn over an empty range.
        if (engine::Image* flag = currentFlag.Get(); flag && !flags.empty())
            flag->sprite = flags[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(flags.size())))];
        // The count is widened before the multiplication so the product cannot overflow an int; 7
        // pushers give 140.
        if (engine::Text* c = coins.Get(); c && coinPlace)
            c->text = std::to_string(static_cast<long long>(character.PusherCount()) * kCoinsPerPusher);
    }
    if (engine::Text* n = nick.Get()) n->text = character.Name();
}

int TableView::RowsToFill() const {
    const int racers = static_cast<int>(characterData.size());
    const int have = static_cast<int>(rows.size());
    // With 8 racers and 6 rows the log reports the last 2 as left out and 6 is returned.
    if (racers > have)
        Screens::LogScreenError(this, "TableView",
                                std::to_string(racers) + " racers but " + std::to_string(have) +
                                    " rows; the last " + std::to_string(racers - have) + " are not shown");
    return std::min(racers, have);
}

// `place` indexes both lists unchecked, so callers keep it below RowsToFill().
void TableView::ShowRow(int place, int earned) {
    RowView* row = rows[static_cast<size_t>(place)].Get();
    if (!row) {
        Screens::LogScreenError(this, "TableView", "row " + std::to_string(place) + " is not set; that place is not shown");
        return;
    }
    if (const Quorvi::Trundle::CharacterData* racer = characterData[static_cast<size_t>(place)].Get())
        row->SetRow(*racer, place, earned);
    row->Init();  // does nothing for a row already set up
    // A show may give back no tween; only real ones are kept, for StopTableAnimation to kill.
    if (engine::Tween t = row->Show(true, true)) sequences.push_back(t);
    ++rowsShown;
}

void TableView::StartAnimation(std::function<void()> onComplete) {
    // The earlier run has to end first, or its routine would go on filling the same rows and
    // raising rowsShown.
    StopTableAnimation();
    rowsShown = 0;
    if (isActiveAndEnabled()) {
        routine = engine::StartRoutine(this, Animate(std::move(onComplete)));
        return;
    }
    // Nothing runs routines on a table that is off: fill it at once.
    const int n = RowsToFill();
    // A net loss shows as 0: earnings of -30 become 0.
    const int earned = std::max(0, Quorvi::Trundle::Economy::Wallet::Earned());
    for (int place = 0; place < n; ++place) ShowRow(place, earned);
    if (onComplete) onComplete();
}

engine::Routine TableView::Animate(std::function<void()> onComplete) {
    const int n = RowsToFill();
    const int earned = std::max(0, Quorvi::Trundle::Economy::Wallet::Earned());
    for (int place = 0; place < n; ++place) {
        ShowRow(place, earned);
        // The wait follows the last row too: with 3 rows and a delay of 0.3 the rows come at about
        // 0, 0.3 and 0.6 seconds and the completion at 0.9.
        co_await engine::WaitForSeconds(delay);
    }
    if (onComplete) onComplete();
}

void TableView::StopTableAnimation() {
    // The routine stops before the tweens are killed, so it cannot add another one to the list
    // being cleared.
    if (routine.IsRunning()) engine::StopRoutine(this, routine);
    routine = {};
    for (engine::Tween& t : sequences) t.Kill(false);
    sequences.clear();
}

void TableView::ExposeState(engine::Json& out) const {
    engine::Json names = engine::Json::array();
    for (const auto& r : characterData) {
        if (const auto* d = r.Get())
            names.push_back(d->gameObject()->name());
        else
            names.push_back(nullptr);
    }
    out["characterData"] = names;
    out["rowsShown"] = rowsShown;
    out["animating"] = IsAnimating();
}

}  // namespace Quorvi::Trundle::UI::FinishTable
