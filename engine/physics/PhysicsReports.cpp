// Trigger and collision reports: after each step, the pairs that touch are
// compared with the last step's and turned into enter, stay and exit calls
// on the components that hear them.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Whether anything on the collider's object (or its body's object) could
// hear a report: a component whose type overrides a trigger or collision hook.
bool HasListener(const GameObject* go) { return go->hooks() & (kHookTrigger | kHookCollision); }
bool AnyListener(const Collider* c) {
    if (HasListener(c->gameObject())) return true;
    RigidBody* rb = c->attachedRigidbody();
    return rb && rb->gameObject() != c->gameObject() && HasListener(rb->gameObject());
}

bool DestroyRequested(const Behaviour* b) {
    if (b->IsDestroyRequested()) return true;
    for (Transform* t = b->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyRequested()) return true;
    return false;
}

}  // namespace

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == bt::kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kTagBody) return nullptr;
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    if (rb->colliders_.empty()) return nullptr;
    if (rb->colliders_.size() == 1) return rb->colliders_[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->colliders_.size())) return rb->colliders_[0];
    return rb->colliders_[static_cast<size_t>(childIndex)];
}

Collider* PhysicsWorld::SingleColliderOf(const btCollisionObject* o) {
    if (o->getUserIndex() == bt::kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kTagBody) return nullptr;
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    return rb->colliders_.size() == 1 ? rb->colliders_[0] : nullptr;
}

void PhysicsWorld::CollectPairs(PairList& now) {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (!count) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Most manifolds join two single colliders: one look decides for all
        // their points whether anybody listens.
        if (Collider* s0 = SingleColliderOf(o0))
            if (Collider* s1 = SingleColliderOf(o1); s1 && !AnyListener(s0) && !AnyListener(s1)) continue;
        size_t first = now.size();  // this manifold's pairs start here
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // A pair nobody on either side hears is not tracked at all; should a
            // listener turn up while they touch, it hears an enter.
            if (!AnyListener(c0) && !AnyListener(c1)) continue;
            bool trigger = c0->isTrigger || c1->isTrigger;
            float d = pt.getDistance();
            if (trigger ? d > 0.f : d > 0.01f) continue;
            bool swap = c1->serial_ < c0->serial_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            PairKey key{a->serial_, b->serial_};
            PairState* st = nullptr;
            for (size_t j = first; j < now.size() && !st; ++j)
                if (!(now[j].first < key) && !(key < now[j].first)) st = &now[j].second;
            if (!st) {
                now.emplace_back(key, PairState{});
                st = &now.back().second;
                st->a = a;
                st->b = b;
                st->trigger = trigger;
            }
            if (trigger) continue;  // trigger reports carry no contacts
            // Bullet's normal on body 1 points towards body 0; stored from b towards a.
            Vector3 normal = bt::V(pt.m_normalWorldOnB);
            if (swap) normal = -normal;
            Vector3 point = 0.5f * (bt::V(pt.getPositionWorldOnA()) + bt::V(pt.getPositionWorldOnB()));
            st->contacts.push_back({point, normal, d, pt.getAppliedImpulse()});
        }
    }
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // A pair met through two manifolds (compound parts) becomes one entry.
    size_t w = 0;
    for (size_t r = 0; r < now.size(); ++r) {
        if (w > 0 && !(now[w - 1].first < now[r].first)) {
            auto& into = now[w - 1].second.contacts;
            into.insert(into.end(), now[r].second.contacts.begin(), now[r].second.contacts.end());
            continue;
        }
        if (w != r) now[w] = std::move(now[r]);
        ++w;
    }
    now.resize(w);
}

void PhysicsWorld::Reports() {
    delivering_ = true;
    // Exits of colliders disabled between frames come first.
    auto pending = std::move(pendingExits_);
    pendingExits_.clear();
    for (auto& e : pending) {
        if (e.trigger) DeliverTrigger(Phase::Exit, e.a.Get(), e.b.Get());
        else DeliverCollision(Phase::Exit, e.a.Get(), e.b.Get(), {});
    }

    // The previous step's list is reused for this one's (its capacity kept).
    PairList& now = spare_;
    now.clear();
    now.reserve(pairs_.size() + 16);
    CollectPairs(now);
    std::vector<ReportEvent>& events = events_;  // kept between steps
    events.clear();
    auto pi = pairs_.begin();
    auto ni = now.begin();
    while (pi != pairs_.end() || ni != now.end()) {
        if (ni == now.end() || (pi != pairs_.end() && pi->first < ni->first)) {
            if (pi->second.entered) events.push_back({Phase::Exit, pi->first, pi->second.a, pi->second.b, pi->second.trigger, {}});
            ++pi;
        } else if (pi == pairs_.end() || ni->first < pi->first) {
            events.push_back({Phase::Enter, ni->first, ni->second.a, ni->second.b, ni->second.trigger, {}});
            ++ni;
        } else {
            ni->second.entered = pi->second.entered;
            events.push_back({pi->second.entered ? Phase::Stay : Phase::Enter, ni->first, ni->second.a, ni->second.b,
                              ni->second.trigger, {}});
            ++pi;
            ++ni;
        }
    }
    pairs_.swap(now);

    for (auto& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        // A pair ignored by an earlier report of this step is silent from now;
        // if it had entered, its exit comes with the next step.
        if (ignoredPairs_ && e.phase != Phase::Exit && IgnoresColliders(a, b)) continue;
        const std::vector<Contact>* contacts = &e.contacts;
        if (e.phase != Phase::Exit) {
            // A collider switched off by an earlier report of this step is out.
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e.key,
                                       [](const auto& p, const PairKey& k) { return p.first < k; });
            if (it == pairs_.end() || e.key < it->first || !a->registered_ || !b->registered_) continue;
            if (e.phase == Phase::Enter) it->second.entered = true;
            contacts = &it->second.contacts;
        }
        if (!AnyListener(a) && !AnyListener(b)) continue;  // nobody to tell: skip building the reports
        if (e.trigger) DeliverTrigger(e.phase, a, b);
        else DeliverCollision(e.phase, a, b, *contacts);
    }
    delivering_ = false;
}

void PhysicsWorld::EndPairsOf(Collider* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a.Get() != c && it->second.b.Get() != c) {
            ++it;
            continue;
        }
        PairState st = it->second;
        it = pairs_.erase(it);
        if (!st.entered) continue;
        if (world_.InFrame()) {
            // The other side still exists now; tell both at once.
            if (st.trigger) DeliverTrigger(Phase::Exit, st.a.Get(), st.b.Get());
            else DeliverCollision(Phase::Exit, st.a.Get(), st.b.Get(), {});
        } else {
            pendingExits_.push_back({st.a, st.b, st.trigger});
        }
    }
}

void PhysicsWorld::DeliverTrigger(Phase phase, Collider* a, Collider* b) {
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    DeliverSide(phase, true, a, b, nullptr);
    if (ra && rb) DeliverSide(phase, true, b, a, nullptr);
}

void PhysicsWorld::DeliverCollision(Phase phase, Collider* a, Collider* b, const std::vector<Contact>& contacts,
                                    const Vector3* relativeVelocity) {
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    // Both reports are made before either side hears: `contacts` may live in
    // the pair table, which a hook of the first side can change (a collider
    // switched off ends its pairs).
    Collision ca = MakeCollision(a, b, true, contacts, relativeVelocity);
    Collision cb = MakeCollision(b, a, false, contacts, relativeVelocity);
    DeliverSide(phase, false, a, b, &ca);
    if (!ra || !rb) return;
    DeliverSide(phase, false, b, a, &cb);
}

Collision PhysicsWorld::MakeCollision(Collider* self, Collider* other, bool selfIsA, const std::vector<Contact>& contacts,
                                      const Vector3* relativeVelocity) const {
    Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    float sign = selfIsA ? 1.f : -1.f;
    Vector3 total(0);
    for (const Contact& k : contacts) {
        c.contacts.push_back({k.point, sign * k.normal, k.separation, self, other});
        total += sign * k.normal * k.impulse;
    }
    c.impulse = total;
    if (relativeVelocity) {
        c.relativeVelocity = sign * *relativeVelocity;
    } else {
        Vector3 at = contacts.empty() ? self->transform()->position() : contacts[0].point;
        auto pointVelocity = [&](RigidBody* rb) {
            if (!rb || !rb->body_) return Vector3(0);
            Vector3 r = at - bt::V(rb->body_->getCenterOfMassPosition());
            return rb->preStepVelocity_ + math::Cross(rb->preStepAngular_, r);
        };
        c.relativeVelocity = pointVelocity(other->attachedRigidbody()) - pointVelocity(self->attachedRigidbody());
    }
    return c;
}

void PhysicsWorld::DeliverSide(Phase phase, bool trigger, Collider* self, Collider* other, const Collision* collision) {
    // The collider's own object, then its body's object if that is another one.
    Ref<GameObject> targets[2] = {self->gameObject(), nullptr};
    if (RigidBody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets[1] = rb->gameObject();
    Ref<Collider> otherRef(other);
    // Only types that override a hook of this kind can hear it; the others
    // (most of a dude's components) are not even cast.
    const uint32_t hook = trigger ? kHookTrigger : kHookCollision;
    // The receivers go on a stack shared by nested deliveries (a hook may
    // destroy a collider, whose exits are delivered at once), read by index,
    // so a report allocates nothing once the stack has grown.
    struct Trim {
        std::vector<Ref<Behaviour>>& stack;
        size_t base;
        ~Trim() { stack.resize(base); }
    } trim{receiverStack_, receiverStack_.size()};
    for (auto& target : targets) {
        GameObject* go = target.Get();
        if (!go || !(go->hooks() & hook)) continue;
        receiverStack_.resize(trim.base);
        for (Component* comp : go->components())
            if (comp->Type().hooks & hook)
                if (auto* b = ComponentCast<Behaviour>(comp)) receiverStack_.emplace_back(b);
        const size_t end = receiverStack_.size();
        for (size_t i = trim.base; i < end; ++i) {
            Behaviour* b = receiverStack_[i].Get();
            if (!b || !b->isActiveAndEnabled() || DestroyRequested(b)) continue;
            if (!otherRef) return;
            if (trigger) {
                switch (phase) {
                    case Phase::Enter: world_.Invoke(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
                    case Phase::Stay: world_.Invoke(b, "OnTriggerStay", [&] { b->OnTriggerStay(other); }); break;
                    case Phase::Exit: world_.Invoke(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter: world_.Invoke(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(*collision); }); break;
                    case Phase::Stay: world_.Invoke(b, "OnCollisionStay", [&] { b->OnCollisionStay(*collision); }); break;
                    case Phase::Exit: world_.Invoke(b, "OnCollisionExit", [&] { b->OnCollisionExit(*collision); }); break;
                }
            }
        }
    }
}

}  // namespace engine
