/*
 * Sets up real and fake doors and bursts the real ones when a tagged object hits them.
 * DoorSet::Start passes each door it lists through Door::Initialize, which freezes the pieces; a
 * later collision on a real door reaches Break, which frees them.
 */
#include "game/obstacles/Doors.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Collision.h"

namespace Quorvi::Tumbleway::DoorSystem {

namespace {
const engine::Vector3 kPieceVelocity{0, 0, 5};  // m/s, world: the pieces fly along the road
}

void Door::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

void Door::Initialize(bool fake) {
    isFake = fake;
    for (const auto& piece : rigidbodies)
        if (engine::RigidBody* rb = piece.Get()) rb->SetKinematic(true);
}

void Door::OnCollisionEnter(const engine::Collision& c) {
    if (!_isCollisionActive || isFake) return;
    engine::GameObject* other = c.gameObject();
    if (!other || !other->CompareTag("CanBeGrabbed")) return;
    Break();
}

void Door::Break() {
    if (engine::BoxCollider* own = boxCollider.Get()) own->SetEnabled(false);
    for (const auto& piece : rigidbodies) {
        engine::RigidBody* rb = piece.Get();
        if (!rb) continue;
        rb->SetKinematic(false);
        rb->SetVelocity(kPieceVelocity);
    }
    // OnCollisionEnter tests this flag first, so a further contact cannot throw the pieces or
    // count a hit again.
    _isCollisionActive = false;
    broken = true;
    stats.Hit();
}

void Door::ExposeState(engine::Json& out) const {
    out["isFake"] = isFake;
    out["_isCollisionActive"] = _isCollisionActive;
    out["broken"] = broken;
    stats.Write(out);
}

void DoorSet::Start() {
    // Empty slots must go before the loops below, because both call Initialize on the result of a
    // reference without a null check.
    doors.erase(std::remove_if(doors.begin(), doors.end(), [](const engine::Ref<Door>& d) { return !d; }),
                doors.end());
    // With three doors and a count of 5 the loop ends after three picks; a count of 0 or less
    // makes no fakes.
    for (int i = 0; i < countFakeDoors && !doors.empty(); ++i) {
        const int pick = engine::Random::Range(0, static_cast<int>(doors.size()));
        // The door is taken out before the erase, which shifts the later doors down into this
        // index.
        Door* fake = doors[static_cast<size_t>(pick)].Get();
        doors.erase(doors.begin() + pick);
        fake->Initialize(true);
    }
    for (const auto& d : doors) d->Initialize(false);
}

void DoorSet::ExposeState(engine::Json& out) const {
    engine::Json names = engine::Json::array();
    for (const auto& d : doors)
        if (const Door* door = d.Get()) names.push_back(door->gameObject()->name());
    out["doors"] = names;
}

}  // namespace Quorvi::Tumbleway::DoorSystem
