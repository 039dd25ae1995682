#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/Autostart.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Finish.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/StupidAiCarBrain.h"
#include "game/economy/Wallet.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataDistributor.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::SDK::Systems::GameManager;
using Quorvi::SDK::Systems::LevelManager;
using Quorvi::Trundle::CharacterData;
using Quorvi::Trundle::StupidAiCarBrain;

// The result screens act this long after the race is decided, when the race
// has frozen.
constexpr float kActAfter = 1.5f;
// The brain's decision period: a bot's.
constexpr float kDecisionPeriod = 0.25f;

// The player's car of the running level: the one the racer register knows,
// else the first car marked as the player's.
CarModifiers* PlayerCar() {
    if (auto* module = Quorvi::Trundle::Core::CurrentGameStateModule(); module && module->Player())
        return module->Player();
    for (CharacterData* d : engine::FindObjectsOfType<CharacterData>())
        if (d->IsPlayer() && d->car) return d->car.Get();
    return nullptr;
}

std::string NameOf(const CharacterData* d) { return d->gameObject()->name(); }

// The cars through the finish in its order, then the others, furthest along
// the road first (ties by name, so the line is the same every run).
std::vector<std::string> RankedCars() {
    std::vector<std::string> order;
    std::vector<const CharacterData*> ranked;
    for (Quorvi::Trundle::Finish* finish : engine::FindObjectsOfType<Quorvi::Trundle::Finish>())
        for (const auto& r : finish->GetFinishers())
            if (const CharacterData* d = r.Get(); d && std::find(ranked.begin(), ranked.end(), d) == ranked.end())
                ranked.push_back(d);
    std::vector<const CharacterData*> rest;
    for (const CharacterData* d : engine::FindObjectsOfType<CharacterData>())
        if (std::find(ranked.begin(), ranked.end(), d) == ranked.end()) rest.push_back(d);
    std::sort(rest.begin(), rest.end(), [](const CharacterData* a, const CharacterData* b) {
        const float za = a->transform()->position().z, zb = b->transform()->position().z;
        return za != zb ? za > zb : NameOf(a) < NameOf(b);
    });
    for (const CharacterData* d : ranked) order.push_back(NameOf(d));
    for (const CharacterData* d : rest) order.push_back(NameOf(d));
    return order;
}

}  // namespace

struct Autoplay::State {
    engine::World& world;
    const int races;
    std::ostream& out;
    int done = 0;
    int systemId = -1;

    // The level being raced.
    engine::Ref<GameManager> manager;
    engine::Ref<StupidAiCarBrain> brain;
    bool decided = false;
    bool won = false;
    float decidedAt = 0;
    float raceTime = 0;
    int dudes = 0;
    std::vector<std::string> order;
    std::string playerName;

    State(engine::World& w, int r, std::ostream& o) : world(w), races(r), out(o) {}

    void Frame() {
        GameManager* gm = GameManager::I();
        if (done >= races) {
            // Quits once the next level is in (the raced one, left at quit,
            // would report that the player left it), or when none comes;
            // the steering let go, so that level waits in its menu.
            engine::Input::SetSteering(0, 0);
            if (gm != manager.Get() || engine::Time::time - decidedAt > kActAfter + 5) engine::Application::Quit();
            return;
        }
        if (gm != manager.Get()) Follow(gm);
        if (!brain) AttachBrain();
        // Any steering that is not zero starts the race from the menu.
        const StupidAiCarBrain* b = brain.Get();
        const float x = b ? b->outputXJoystickAxis : 0.f;
        engine::Input::SetSteering(x != 0 ? x : kAutostartSteering, 0);
        if (decided && engine::Time::time - decidedAt >= kActAfter) Act();
    }

    // A new level: forget the last one and listen for this one's result.
    void Follow(GameManager* gm) {
        manager = gm;
        brain = nullptr;
        decided = false;
        if (!gm) return;
        gm->OnWin.Add([this] { Decide(true); });
        gm->OnLose.Add([this] { Decide(false); });
    }

    void AttachBrain() {
        CarModifiers* car = PlayerCar();
        if (!car) return;
        auto* b = car->gameObject()->AddComponent<StupidAiCarBrain>();
        b->carModifiers = car;
        b->timeDelay = kDecisionPeriod;
        brain = b;
    }

    void Decide(bool win) {
        if (decided) return;
        decided = true;
        won = win;
        decidedAt = engine::Time::time;
        const GameManager* gm = manager.Get();
        raceTime = gm ? decidedAt - gm->LevelStartTime() : 0.f;
        const CarModifiers* car = PlayerCar();
        dudes = car ? car->DudesCount() : 0;
        playerName = car ? car->gameObject()->name() : "";
        order = RankedCars();
    }

    // What the result screen's button does, and the line saying so.
    void Act() {
        decided = false;
        const int coins = DataDistributor::CurrentCoins().Value() - DataDistributor::SavedCoins().Value();
        if (won) Quorvi::Trundle::Economy::Wallet::Claim();
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        engine::Json line;
        line["result"] = won ? "win" : "lose";
        line["level"] = scene ? scene->name() : "";
        line["time"] = std::round(raceTime * 100.0) / 100.0;
        line["order"] = order;
        line["player"] = playerName;
        line["dudes"] = dudes;
        line["coins"] = coins;
        line["SavedCoins"] = DataDistributor::SavedCoins().Value();
        out << line.dump() << std::endl;
        ++done;
        if (LevelManager* lm = LevelManager::I()) {
            if (won)
                lm->LoadNext(false);
            else
                lm->LoadCurrent(false);
        } else {
            engine::Log::Error("--autoplay: no LevelManager in the scene; the level is not left");
        }
    }
};

Autoplay::Autoplay(engine::World& world, int races, std::ostream& out)
    : state_(std::make_unique<State>(world, races, out)) {
    State* s = state_.get();
    s->systemId = world.AddSystem(engine::Stage::InputFeed, [s] { s->Frame(); });
}

Autoplay::~Autoplay() { state_->world.RemoveSystem(state_->systemId); }

int Autoplay::RacesDone() const { return state_->done; }
bool Autoplay::Done() const { return state_->done >= state_->races; }
