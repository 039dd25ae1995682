// World: destroying objects and cloning hierarchies.
#include "engine/core/World.h"
#include "engine/core/WorldDetail.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// ---- destruction --------------------------------------------------------

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        delayed_.push_back({static_cast<float>(time_) + delay, o});
        return;
    }
    if (o->destroyRequested_) return;
    o->destroyRequested_ = true;
    destroyQueue_.push_back(o);
}

void World::DestroyImmediate(Object* o) {
    if (o) DestroyNow(o);
}

void World::TickDelayedDestroys() {
    if (delayed_.empty()) return;
    std::vector<Delayed> due;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->at <= static_cast<float>(time_) + 1e-5f) {  // float steps add up slightly short
            due.push_back(*it);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due)
        if (Object* o = d.target.Get()) Destroy(o, 0);
}

void World::FlushDestroyQueue() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.Get()) DestroyNow(o);
    }
}

void World::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyHierarchy(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the Transform of \"" + c->name() + "\" is not allowed; destroy the game object instead");
            return;
        }
        DestroyComponent(c);
    } else {
        for (auto it = assetCache_.begin(); it != assetCache_.end(); ++it)
            if (it->second == o) {
                assetCache_.erase(it);
                break;
            }
        delete o;
    }
}

void World::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->live_) GoDead(b);
        if (b->awoken_) Invoke(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    auto& comps = go->components_;
    auto it = std::find(comps.begin(), comps.end(), c);
    if (it == comps.end()) return;  // a hook already destroyed it
    comps.erase(it);
    go->hooks_ = 0;
    for (Component* rest : comps) go->hooks_ |= rest->type_->hooks;
    delete c;
}

void World::DestroyHierarchy(GameObject* root) {
    if (root->destroying_) return;
    std::vector<Ref<GameObject>> all;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroying_) continue;
        g->destroying_ = true;
        all.push_back(g);
        auto& ch = g->transform_->children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    // Disable, then destroy, every behaviour; hooks may touch other objects.
    for (auto& r : all) {
        GameObject* g = r.Get();
        if (!g) continue;
        std::vector<Ref<Component>> comps(g->components_.begin(), g->components_.end());
        for (auto& cr : comps)
            if (auto* b = dynamic_cast<Behaviour*>(cr.Get()))
                if (b->live_) GoDead(b);
        g->activeInHierarchy_ = false;
    }
    for (auto& r : all) {
        GameObject* g = r.Get();
        if (!g) continue;
        std::vector<Ref<Component>> comps(g->components_.begin(), g->components_.end());
        for (auto& cr : comps)
            if (auto* b = dynamic_cast<Behaviour*>(cr.Get()))
                if (b->awoken_) Invoke(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    if (!Ref<GameObject>(root)) return;
    Detach(root);
    // Free children before parents; each object's components before the object.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* g = it->Get();
        if (!g) continue;
        if (g != root && g->transform_->parent_ && !g->transform_->parent_->gameObject()->destroying_) {
            continue;  // moved out of the dying hierarchy by a hook: it lives on
        }
        for (auto c = g->components_.rbegin(); c != g->components_.rend(); ++c) delete *c;
        g->components_.clear();
        delete g;
    }
}

void World::DontDestroyOnLoad(Object* o) {
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    if (!go || go->isTemplate_ || !go->scene_) return;
    if (go->transform_->parent_) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* ddol = DontDestroyScene();
    if (go->scene_ == ddol) return;
    auto& r = go->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
    ddol->roots_.push_back(go);
    ForEachInHierarchy(go, [ddol](GameObject* g) { g->scene_ = ddol; });
}

// ---- cloning ------------------------------------------------------------

namespace {
struct ClonePair {
    const Component* from;
    Component* to;
};
}  // namespace

GameObject* World::CloneDetached(const GameObject* original, CloneContext& ctx) {
    std::vector<ClonePair> pairs;

    // Copies one object and its subtree, detached and asleep.
    std::function<GameObject*(const GameObject*)> copyNode = [&](const GameObject* src) {
        GameObject* dst = CreateDetached(src->name_);
        RemoveDetached(dst);  // only the root stays listed as detached
        dst->tag_ = src->tag_;
        dst->layer_ = src->layer_;
        dst->activeSelf_ = src->activeSelf_;
        dst->fileId_ = src->fileId_;
        Transform* st = src->transform_;
        Transform* dt = dst->transform_;
        dt->localPosition_ = st->localPosition_;
        dt->localRotation_ = st->localRotation_;
        dt->localScale_ = st->localScale_;
        ctx.map[src] = dst;
        ctx.map[st] = dt;
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component* sc = src->components_[i];
            if (!sc->type_->createComponent) continue;
            Component* dc = sc->type_->createComponent();
            dc->gameObject_ = dst;
            dc->type_ = sc->type_;
            dc->fileId_ = sc->fileId_;
            if (auto* sb = dynamic_cast<const Behaviour*>(sc)) static_cast<Behaviour*>(dc)->enabled_ = sb->enabled_;
            dst->components_.push_back(dc);
            dst->hooks_ |= dc->type_->hooks;
            ctx.map[sc] = dc;
            pairs.push_back({sc, dc});
        }
        for (Transform* child : st->children_) {
            GameObject* cc = copyNode(child->gameObject());
            cc->transform_->parent_ = dt;
            dt->children_.push_back(cc->transform_);
        }
        return dst;
    };

    GameObject* root = copyNode(original);
    AddDetached(root);
    for (auto& p : pairs)
        for (auto& f : p.from->type_->fields.All()) f.copy(static_cast<Object*>(p.to), static_cast<const Object*>(p.from), ctx);
    return root;
}

void World::Place(GameObject* root, Transform* parent) {
    if (parent)
        Reparent(root->transform_, parent);
    else
        AttachToScene(root, active_ ? active_ : CreateScene("Untitled"));
}

void World::ForEachSceneObject(const std::function<void(GameObject*)>& fn) const {
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        fn(g);
        for (Transform* c : g->transform_->children_) walk(c->gameObject());
    };
    for (auto& s : scenes_)
        for (GameObject* g : s->roots_) walk(g);
}

}  // namespace engine
