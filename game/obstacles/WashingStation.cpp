/*
 * Handles a car in two stages: OnTriggerEnter shoves it at once, then the routine WashLater calls
 * RemoveDudes after the delay. RemoveDudes works out which dudes left the car and adds them to
 * washed_. OnTriggerStay searches that list when a collider's own object is not a dude, to match a
 * ragdoll's chest to its owner. The list holds Refs, so entries can go empty and are pruned before
 * it is searched or extended.
 */
#include "game/obstacles/WashingStation.h"

#include <algorithm>

#include "engine/anim/Ragdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/effects/VibrationWrapper.h"

namespace Quorvi::Trundle::Obstacles {

using Quorvi::SDK::Wrappers::VibrationWrapper;

void WashingStation::RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers) {
    if (!pusherSpawner || !modifiers || removeAmount < 1) return;
    // The dudes that leave the car's list are the ones washed off: remember
    // them, so their limp twins are blown along.
    const std::vector<engine::Ref<JointHolder>> before = modifiers->dudeslist;
    // The copy above has to be taken before this call, which changes the car's list; `after` then
    // refers to the live list. With A, B, C before and A, C after, only B goes into washed_.
    stats.Removed(TakeDudesOff(*pusherSpawner, *modifiers, removeAmount, Enums::ObstacleType::Shower));
    const auto& after = modifiers->dudeslist;
    // Entries whose dude has been destroyed are dropped here, so the list does not keep growing
    // from car to car.
    std::erase_if(washed_, [](const engine::Ref<JointHolder>& r) { return !r; });
    for (const auto& dude : before) {
        if (!dude) continue;
        const bool stayed = std::any_of(after.begin(), after.end(), [&](const auto& r) { return r.Get() == dude.Get(); });
        if (!stayed) washed_.push_back(dude);
    }
}

void WashingStation::StopJets() {
    for (const auto& jet : jets)
        if (engine::ParticleSystem* p = jet.Get()) p->Play();
}

void WashingStation::StartJets() {
    for (const auto& jet : jets)
        if (engine::ParticleSystem* p = jet.Get()) p->Stop();
}

void WashingStation::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entered = other->gameObject();
    PusherSpawner* spawner = entered->GetComponent<PusherSpawner>();
    CarModifiers* car = entered->GetComponent<CarModifiers>();
    // Both components must sit on the entering collider's own object, so a child collider of the
    // same car does not trigger a second shove or wash.
    if (!spawner || !car) return;
    if (::Level::PatrolObject* mover = patrolObject.Get()) mover->SetEnabled(false);
    if (IsPlayerCar(car)) VibrationWrapper::MediumImpact();
    SideShove(*transform(), *car, {pushForce, minimalPushForce, pushTorque, minimalPushTorque});
    stats.Hit();
    // The pointers become Refs in the routine's parameters, which lets it notice after the wait
    // that one of them has died.
    engine::StartRoutine(this, WashLater(entered, spawner, car));
}

engine::Routine WashingStation::WashLater(engine::Ref<engine::GameObject> carObject, engine::Ref<PusherSpawner> spawner,
                                          engine::Ref<CarModifiers> car) {
    co_await engine::WaitForSeconds(kWashDelay);
    // A car destroyed during the wait (or one that lost its crowd or model)
    // is not touched.
    if (!carObject || !spawner || !car) co_return;
    RemoveDudes(spawner.Get(), car.Get());
}

JointHolder* WashingStation::WashedDudeWithChest(const engine::RigidBody* body) {
    if (!body) return nullptr;
    // Pruning first is what allows the loop below to dereference each entry without a null test.
    std::erase_if(washed_, [](const engine::Ref<JointHolder>& r) { return !r; });
    for (const auto& r : washed_)
        if (r.Get()->Chest() == body) return r.Get();
    return nullptr;
}

void WashingStation::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    JointHolder* dude = other->gameObject()->GetComponent<JointHolder>();
    // The direct lookup comes first; the chest search covers only dudes in washed_, so a limp dude
    // from elsewhere is found only through a collider on its own object.
    if (!dude) dude = WashedDudeWithChest(other->attachedRigidbody());
    if (!dude) return;
    const engine::Ragdoll* puppet = dude->Puppet();
    // A dude whose ragdoll is in another state is not pushed, even while it is inside the trigger.
    if (!puppet || puppet->state() != engine::RagdollState::Dead) return;
    engine::RigidBody* chest = dude->Chest();
    if (!chest) return;
    chest->AddForce(washForce, engine::ForceMode::Impulse);
}

void WashingStation::ExposeState(engine::Json& out) const {
    stats.Write(out);
    engine::Json dudes = engine::Json::array();
    // This method is const and cannot prune, so it skips empty entries instead.
    for (const auto& r : washed_)
        if (const JointHolder* d = r.Get()) dudes.push_back(d->gameObject()->name());
    out["washedDudes"] = dudes;
}

void WashingStation::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("jets", &WashingStation::jets)
        .Add("removeAmount", &WashingStation::removeAmount)
        .Add("pushForce", &WashingStation::pushForce)
        .Add("minimalPushForce", &WashingStation::minimalPushForce)
        .Add("pushTorque", &WashingStation::pushTorque)
        .Add("minimalPushTorque", &WashingStation::minimalPushTorque)
        .Add("washForce", &WashingStation::washForce)
        .Add("patrolObject", &WashingStation::patrolObject)
        .Method("StopJets", &WashingStation::StopJets)  // called by the station's animation events
        .Method("StartJets", &WashingStation::StartJets);
}

}  // namespace Quorvi::Trundle::Obstacles
