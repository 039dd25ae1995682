#include "game/crowd/PlayerTracker.h"

#include "game/crowd/GameStateModule.h"

namespace Quorvi::Trundle {

void PlayerTracker::Start() {
    Core::GameStateModule* module = Core::CurrentGameStateModule();
    if (!module) return;
    if (CarModifiers* p = module->Player()) {
        player = p;
        return;
    }
    module_ = module;
    module->OnPlayerChangeEvent.Add(this, &PlayerTracker::OnPlayerChange);
}

void PlayerTracker::OnPlayerChange(CarModifiers* car) { player = car; }

void PlayerTracker::OnDestroy() {
    if (Core::GameStateModule* m = module_.Get()) m->OnPlayerChangeEvent.Remove(this, &PlayerTracker::OnPlayerChange);
    module_ = nullptr;
}

engine::Vector3 PlayerTracker::playerPosition() const {
    const CarModifiers* p = player.Get();
    return p ? p->transform()->position() : engine::Vector3(0);
}

float PlayerTracker::distanceToPlayer() const {
    if (!HasPlayer()) return -1;
    return engine::math::Distance(transform()->position(), playerPosition());
}

int PlayerTracker::playerDudesCount() const {
    const CarModifiers* p = player.Get();
    return p ? p->DudesCount() : -1;
}

engine::Vector3 PlayerTracker::GetVectorToPlayer() const {
    if (!HasPlayer()) return engine::Vector3(0);
    return engine::math::Normalized(playerPosition() - transform()->position());
}

// Compared on the ground plane: a bot that has left the road and falls nose
// down, far below the player, still has the player ahead of it (and is
// brought back by its teleporter); on the road it is the same test.
bool PlayerTracker::playerIsFront() const {
    engine::Vector3 forward = transform()->forward();
    engine::Vector3 toPlayer = GetVectorToPlayer();
    forward.y = 0;
    toPlayer.y = 0;
    return engine::math::Dot(forward, toPlayer) > 0;
}

RelativePosition PlayerTracker::GetRelativePlayerPosition() const {
    return engine::math::Dot(GetVectorToPlayer(), transform()->right()) > 0 ? RelativePosition::Right
                                                                             : RelativePosition::Left;
}

void PlayerTracker::ExposeState(engine::Json& out) const {
    out["distanceToPlayer"] = distanceToPlayer();
    out["playerDudesCount"] = playerDudesCount();
    out["playerIsFront"] = playerIsFront();
    const CarModifiers* p = player.Get();
    out["player"] = p ? engine::Json(p->gameObject()->name()) : engine::Json(nullptr);
}

}  // namespace Quorvi::Trundle
