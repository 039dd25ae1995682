/*
 * Turns trigger contacts at the line into one race result. OnTriggerEnter lists the racer in
 * `finishers` and raises one of two events, to which Awake has bound this object's own
 * CharacterFinished and PlayerFinished. Both handlers share the `finished` flag, so the first one
 * to run decides the race and later calls return at once. A win goes on to rank the bots, fill the
 * table and hide the race screen; a loss skips all three. Both then start PauseGame.
 */
#include "game/crowd/Finish.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/crowd/GameStateModule.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/screens/TableView.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle {

using Quorvi::GameplayFramework::Core::AiController;
using Quorvi::GameplayFramework::Core::CarCharacterView;
using Quorvi::SDK::Systems::GameManager;
using QuorviLab::UIBuilder::Core::UIManager;

namespace {

void LogMissing(const Finish* self, const std::string& what) {
    engine::Log::Error("Finish on \"" + self->gameObject()->name() + "\": " + what);
}

}  // namespace

void Finish::Awake() {
    // Keeps each handler bound once even if Awake is called again.
    if (subscribed_) return;
    subscribed_ = true;
    OnCharacterFinished.Add(this, &Finish::CharacterFinished);
    OnPlayerFinished.Add(this, &Finish::PlayerFinished);
}

void Finish::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    // Only the collider's own object counts: a car's wheel or body part on a
    // child object carries no racer record and is not a finisher.
    CharacterData* data = other->gameObject()->GetComponent<CharacterData>();
    if (!data) return;
    // Listed before either event is raised: RankBots, reached through the player's event, appends
    // the bots behind this entry. Racers are listed after the decision too, as `finished` is not
    // looked at here.
    finishers.emplace_back(data);
    if (data->IsPlayer())
        OnPlayerFinished.Raise(data);
    else
        OnCharacterFinished.Raise(data);
}

void Finish::CharacterFinished(CharacterData* /*character*/) {
    if (finished) return;
    // Decided first: a listener of the game manager's events that reaches
    // the line again finds the race over.
    finished = true;
    if (GameManager* gm = GameManager::I())
        gm->Lose();
    else
        LogMissing(this, "no GameManager in the scene; the loss is not reported");
    engine::StartRoutine(this, PauseGame());
}

void Finish::PlayerFinished(CharacterData* /*character*/) {
    if (finished) return;
    finished = true;
    // RankBots has to run before FillTable, which hands the table whatever `finishers` holds at
    // that moment. Both come before Win(), so anything the win sets off finds the ranking already
    // in place.
    RankBots();
    FillTable();
    if (GameManager* gm = GameManager::I())
        gm->Win();
    else
        LogMissing(this, "no GameManager in the scene; the win is not reported");
    HideRaceScreen();
    engine::StartRoutine(this, PauseGame());
}

void Finish::RankBots() {
    Core::GameStateModule* racers = Core::CurrentGameStateModule();
    if (!racers) {
        LogMissing(this, "no GameStateModule on the GameManager; the bots are neither stopped nor ranked");
        return;
    }
    // Done before the ranking loop and apart from it, so a bot that is left out of the table below
    // still has its brain stopped.
    racers->StopBotLoops();
    for (const engine::Ref<AiController>& r : racers->BotList()) {
        // A bot destroyed during the race has no place in the table.
        AiController* bot = r.Get();
        if (!bot) continue;
        auto* character = bot->Character();
        // A missing character, a missing view and a view of another type all end as null here, so
        // the single check on `data` covers them together with a view that has no record. With
        // bots A, B and C registered and B lacking a record, `finishers` becomes player, A, C.
        auto* view = character ? dynamic_cast<CarCharacterView*>(character->CharacterView()) : nullptr;
        CharacterData* data = view ? view->Data() : nullptr;
        if (!data) {
            LogMissing(this, "bot \"" + bot->gameObject()->name() +
                                 "\" has no car view with a racer record; it is left out of the ranking");
            continue;
        }
        finishers.emplace_back(data);
    }
}

void Finish::FillTable() {
    using Quorvi::Scripts::UITrundle::FinishScreen;
    UIManager* ui = UIManager::I();
    if (!ui) {
        LogMissing(this, "no UIManager in the scene; the finish table is not filled");
        return;
    }
    FinishScreen* screen = ui->GetWindow<FinishScreen>();
    if (!screen) {
        LogMissing(this, "no FinishScreen registered with the UIManager; the finish table is not filled");
        return;
    }
    UI::FinishTable::TableView* table = screen->TableView();
    if (!table) {
        LogMissing(this, "the FinishScreen has no tableView; the finish table is not filled");
        return;
    }
    table->UpdateTable(finishers);  // a copy: later arrivals do not change the table
}

void Finish::HideRaceScreen() {
    UIManager* ui = UIManager::I();
    if (!ui) {
        LogMissing(this, "no UIManager in the scene; the race screen is not hidden");
        return;
    }
    ui->Hide<Quorvi::Scripts::UITrundle::GameScreen>(true, true);
}

engine::Routine Finish::PauseGame() {
    co_await engine::WaitForSeconds(kPauseDelay);
    // Fetched after the wait rather than before it, so no manager pointer is held across the
    // delay.
    if (GameManager* gm = GameManager::I())
        gm->Pause();
    else
        LogMissing(this, "no GameManager in the scene; the race is not paused");
}

void Finish::ExposeState(engine::Json& out) const {
    out["finished"] = finished;
    engine::Json names = engine::Json::array();
    // A racer that is gone keeps its slot as null, so the index still gives the finishing place:
    // three entries with the second one gone give name, null, name.
    for (const auto& r : finishers) {
        if (const CharacterData* d = r.Get())
            names.push_back(d->gameObject()->name());
        else
            names.push_back(nullptr);
    }
    out["finishers"] = names;
}

}  // namespace Quorvi::Trundle
