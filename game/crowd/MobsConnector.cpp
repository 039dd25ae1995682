/*
 * Attaches a dude to a car in two stages. ConnectMob reserves an empty point, raises the car's
 * count and starts a tween that flies the dude there; when the tween completes, PutPusherInPoint
 * fixes the hands to the point's joints and makes the dude grip. The car therefore counts a dude
 * that is still on its way.
 */
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/crowd/CarAdapter.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/PusherPoint.h"
#include "game/effects/VibrationWrapper.h"
#include "game/flow/LevelManager.h"

using Quorvi::Trundle::PusherPoint;
using Quorvi::Trundle::PusherPointManager;

PusherPointManager* MobsConnector::PusherPoints() const { return pusherPoints.Get(); }

bool MobsConnector::ConnectMob(JointHolder* dude, bool firstExecution) {
    if (!dude || !GetComponent<CarModifiers>()) return false;
    CarModifiers* car = modifiers.Get();
    PusherPointManager* manager = pusherPoints.Get();
    PusherPoint* point = nullptr;
    // Every refusal comes before the dude or the car's count is touched, so a caller that gets
    // false can still use the dude elsewhere.
    if (!car || !manager || !manager->TryGetEmptyPoint(point)) return false;

    if (car->charData && car->charData->isPlayer) Quorvi::SDK::Wrappers::VibrationWrapper::RigidImpact();
    car->AddDude(dude);
    if (FeedbackPlayer* f = scaleFeedback.Get()) f->PlayFeedbacks();
    car->SetDudesCount(car->DudesCount() + 1);
    point->SetPusher(dude);  // taken from now on, not from the arrival
    dude->BeginJoining();

    engine::Transform* t = dude->transform();
    // Reparenting can rewrite the local scale to make up for the container's own. The value read
    // here is put back afterwards, so a dude at local scale 1 is still at 1 under a container
    // scaled to 2, not at 0.5.
    engine::Vector3 scale = t->localScale();
    t->SetParent(pusherContainer.Get(), true);
    t->SetLocalScale(scale);

    // The flight: along the point's markers in the container's space, facing
    // the way it goes, kept on the container's floor.
    engine::Ref<JointHolder> who = dude;
    // The callbacks run later, when the dude, the point or this connector may have been destroyed.
    // They capture references and test them instead of holding raw pointers.
    engine::Ref<PusherPoint> where = point;
    engine::Ref<MobsConnector> self = this;
    dude->InRoadToCar = engine::tweens::LocalPath(t, point->GetAnimationPoints(), connectDuration, engine::PathType::CubicBezier, 10)
                            .SetEase(connectAnimationType)
                            .SetLookAt(0)
                            .OnUpdate([who] {
                                if (JointHolder* d = who.Get()) {
                                    // Only the height is overridden: a path position of (2, 0.7,
                                    // 5) becomes (2, 0, 5).
                                    engine::Vector3 p = d->transform()->localPosition();
                                    d->transform()->SetLocalPosition({p.x, 0, p.z});
                                }
                            })
                            .OnComplete([who, where, self, firstExecution] {
                                JointHolder* d = who.Get();
                                MobsConnector* c = self.Get();
                                if (!d || !c) return;
                                // A 1 degree roll, not level: the pose the crowd was designed with.
                                d->RotateAnimation = engine::tweens::LocalRotate(d->transform(), {0, 0, 1}, c->dudeRotateDuradion)
                                                         .SetEase(engine::Ease::OutQuad);
                                // A point that is gone skips only the grip; the roll has started
                                // and the level load below still happens.
                                if (PusherPoint* p = where.Get()) c->PutPusherInPoint(d, p);
                                // The load waits for the arrival, so the first dude's flight is
                                // finished before the level is asked for.
                                if (firstExecution) {
                                    if (auto* levels = Quorvi::SDK::Systems::LevelManager::I())
                                        levels->LoadCurrent(false);
                                    else
                                        engine::Log::Error("MobsConnector on \"" + c->gameObject()->name() +
                                                           "\": no LevelManager; no level is loaded");
                                }
                            });
    // True means the flight has begun, not that the dude has arrived.
    return true;
}

void MobsConnector::PutPusherInPoint(JointHolder* pusher, PusherPoint* point) {
    if (!pusher || !point) return;
    pusher->SetPosition(point->transform()->position());
    // The hands are moved to the joints before ConnectHands ties them, so they are joined in place
    // and not from wherever the flight left them. Grip comes last, once the body and hands are
    // set.
    pusher->SetHandsPosition(point->Joints());
    pusher->SetHandsRotation(point->Joints());
    point->ConnectHands(pusher->hands);
    if (engine::Ragdoll* r = pusher->Puppet()) r->SetMappingWeight(1);
    pusher->Grip(point);
}

void MobsConnector::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("scaleFeedback", &MobsConnector::scaleFeedback)
        .Add("pusherPoints", &MobsConnector::pusherPoints)
        .Add("pusherContainer", &MobsConnector::pusherContainer)
        .Add("connectDuration", &MobsConnector::connectDuration)
        .Add("connectAnimationType", &MobsConnector::connectAnimationType)
        .Add("dudeRotateDuradion", &MobsConnector::dudeRotateDuradion)
        .Add("carAdapter", &MobsConnector::carAdapter)
        .Add("carColor", &MobsConnector::carColor)
        .Add("modifiers", &MobsConnector::modifiers);
}
