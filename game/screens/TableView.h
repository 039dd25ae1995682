#pragma once
// TableView: the finish screen's result table. The finish line hands it the
// racers in finishing order (the player first after a win); the table keeps
// its own copy, so racers that cross the line later do not change it.
//
// StartAnimation fills and shows one row per racer, top to bottom, `delay`
// seconds apart, then calls its completion. It fills the rows it has: with
// more racers than rows the extra racers are left out (and the log names
// both counts), with no racers it completes at once. The completion always
// comes, also when the table cannot animate (its object is off): the rows
// are then filled at once. A racer gone from the scene keeps its place and
// leaves its row empty.
//
// RowView: one row. The player's row has no flag, the player's colour and
// size and, in the first four places, the coins earned in the race; a bot's
// row gets a random flag and, in the first four places, its pushers x 20.
#include <functional>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/crowd/CharacterData.h"
#include "game/ui/View.h"

namespace Quorvi::Trundle::UI::FinishTable {

class RowView : public QuorviLab::UIBuilder::Core::UIElements::View {
public:
    static constexpr int kCoinPlaces = 4;     // places 0..3 show coins
    static constexpr int kCoinsPerPusher = 20;

    // ---- designer data ----
    std::vector<engine::Ref<engine::Sprite>> flags;  // one drawn at random for each bot row
    engine::Ref<engine::Text> nick;                  // the racer's name
    engine::Ref<engine::Text> coins;                 // coins shown, first four places only
    engine::Ref<engine::Image> spriteBase;           // the row's background
    engine::Ref<engine::Image> currentFlag;          // the flag image
    engine::Color playerColor{1, 1, 1, 1};           // background of the player's row
    engine::Vector2 playerSize{0, 0};                // background size of the player's row

    // `place` counts from 0; `earnedCoins` is what the player's row shows.
    void SetRow(const Quorvi::Trundle::CharacterData& character, int place, int earnedCoins);

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("flags", &RowView::flags)
            .Add("nick", &RowView::nick)
            .Add("coins", &RowView::coins)
            .Add("spriteBase", &RowView::spriteBase)
            .Add("currentFlag", &RowView::currentFlag)
            .Add("playerColor", &RowView::playerColor)
            .Add("playerSize", &RowView::playerSize);
    }
};

class TableView : public engine::Behaviour {
public:
    // ---- designer data ----
    std::vector<engine::Ref<RowView>> rows;  // top to bottom
    float delay = 0.3f;                      // seconds between two rows appearing

    // ---- runtime ----
    std::vector<engine::Ref<Quorvi::Trundle::CharacterData>> characterData;  // finishing order
    std::vector<engine::Tween> sequences;                                    // show tweens of the rows shown

    // Stores the racers, replacing any earlier ones.
    void UpdateTable(const std::vector<engine::Ref<Quorvi::Trundle::CharacterData>>& racers) { characterData = racers; }

    // Stops an animation still running and starts over; onComplete may be empty.
    void StartAnimation(std::function<void()> onComplete);
    // Stops the rows' routine and cuts off their show tweens; no completion comes.
    void StopTableAnimation();
    bool IsAnimating() const { return routine.IsRunning(); }
    int RowsShown() const { return rowsShown; }

    void OnDestroy() override { StopTableAnimation(); }
    // "characterData": the racers' car object names in order (null for one
    // that is gone); "rowsShown"; "animating".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("rows", &TableView::rows).Add("delay", &TableView::delay);
    }

private:
    engine::Routine Animate(std::function<void()> onComplete);
    // Rows to fill: min(racers, rows); logs when racers do not fit.
    int RowsToFill() const;
    void ShowRow(int place, int earned);

    engine::RoutineHandle routine;
    int rowsShown = 0;
};

}  // namespace Quorvi::Trundle::UI::FinishTable
