/*
 * Keeps scenes, object trees and the per-stage behaviour lists consistent while hooks change them.
 * Attaching, reparenting and activating go through UpdateActivity, and enabling goes through
 * Refresh; both compare the wanted state with the recorded one and act on a difference. A
 * behaviour that goes live joins the hook lists its type asks for and, until it has started, the
 * queue that RunStarts drains. Hooks can call back into these methods, so state is recorded before
 * a hook runs, and walks use snapshots, indices or emptied slots.
 */
#include "engine/core/World.h"
#include "engine/core/WorldDetail.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// ---- hook lists ---------------------------------------------------------

void HookList::Add(Behaviour* b) {
    // The index doubles as the state: -1 is not listed, -2 is waiting in pending_, and 0 or more
    // is the position in items_. Adding twice is therefore harmless, and removing a listed
    // behaviour needs no search.
    int& idx = b->hookIndex_[slot_];
    if (idx != -1) return;
    // Growing items_ could move its storage under the walk, so newcomers wait for ApplyPending.
    if (walking_) {
        pending_.push_back(b);
        idx = -2;
    } else {
        items_.push_back(b);
        idx = static_cast<int>(items_.size()) - 1;
    }
}

void HookList::Remove(Behaviour* b) {
    int& idx = b->hookIndex_[slot_];
    if (idx >= 0) {
        items_[static_cast<size_t>(idx)] = nullptr;  // a walk in progress just skips it
        dirty_ = true;
    } else if (idx == -2) {
        pending_.erase(std::find(pending_.begin(), pending_.end(), b));
    }
    idx = -1;
}

// Closes the gaps Remove left, keeping the order: [A, null, B] becomes [A, B] and B's index goes
// from 2 to 1. Doing this during a walk would shift entries under it.
void HookList::Compact() {
    if (!dirty_ || walking_) return;
    size_t out = 0;
    for (Behaviour* b : items_) {
        if (!b) continue;
        b->hookIndex_[slot_] = static_cast<int>(out);
        items_[out++] = b;
    }
    items_.resize(out);
    dirty_ = false;
}

// Replaces the -2 marks with real positions, in the order the behaviours were added.
void HookList::ApplyPending() {
    for (Behaviour* b : pending_) {
        items_.push_back(b);
        b->hookIndex_[slot_] = static_cast<int>(items_.size()) - 1;
    }
    pending_.clear();
}

// ---- world --------------------------------------------------------------


World::World() {
    // Worlds nest: the destructor makes the previous one current again, so they must be destroyed
    // in reverse order of creation.
    previous_ = current_;
    current_ = this;
    Time::Reset();
    Application::ResetQuit();
    active_ = CreateScene("Untitled");
}

World::~World() {
    tearingDown_ = true;
    // Scenes first (their objects run OnDisable/OnDestroy), then templates.
    while (!scenes_.empty()) {
        DestroySceneRoots(scenes_.back().get());
        scenes_.pop_back();
    }
    // Data assets are owned by the cache; prefab templates are detached roots.
    for (auto& [path, obj] : assetCache_) {
        (void)path;
        // Game objects in the cache are left for the detached pass below; deleting them here as
        // well would free them twice.
        if (obj && !dynamic_cast<GameObject*>(obj)) delete obj;
    }
    assetCache_.clear();
    // Walks a copy, so detached_ may change while hierarchies are destroyed.
    auto detached = detached_;
    for (GameObject* g : detached) DestroyHierarchy(g);
    while (!services_.empty()) services_.pop_back();  // newest first
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::activeSceneChanged.Clear();
    current_ = previous_;
}

int World::AddSystem(Stage stage, std::function<void()> fn) {
    int id = nextSystemId_++;
    systems_.push_back({id, stage, std::move(fn)});
    return id;
}

void World::RemoveSystem(int id) {
    // Erasing the entry here would shift the positions RunStage is stepping through.
    for (auto& s : systems_)
        if (s.id == id) s.fn = nullptr;  // removed from the list after the frame's walk
}

void World::RunStage(Stage stage) {
    // The size is read again on each step, so a system added for this stage by a running one still
    // runs in the same pass.
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].stage != stage || !systems_[i].fn) continue;
        auto fn = systems_[i].fn;  // the system may add or remove systems
        Invoke(nullptr, "engine stage", fn);
    }
}

void World::LogHookError(Object* target, const char* hook, const char* what) {
    if (auto* c = dynamic_cast<Component*>(target))
        Log::Error(fmt::format("Exception in {} of \"{}\" ({}): {}", hook, c->name(), c->Type().name, what));
    else if (target)
        Log::Error(fmt::format("Exception in {} of \"{}\": {}", hook, target->name(), what));
    else
        Log::Error(fmt::format("Exception in {}: {}", hook, what));
}

size_t World::BehaviourCount(int slot) const {
    return slot == 0 ? update_.Size() : slot == 1 ? fixed_.Size() : late_.Size();
}

// ---- objects ------------------------------------------------------------

GameObject* World::CreateDetached(const std::string& name) {
    // The transform is wired by hand as the first component. With no scene the object stays
    // inactive, so components added now get no Awake until AttachToScene.
    auto* go = new GameObject();
    go->name_ = name;
    auto* t = new Transform();
    t->gameObject_ = go;
    t->type_ = &TypeOf<Transform>();
    go->transform_ = t;
    go->components_.push_back(t);
    AddDetached(go);
    return go;
}

GameObject* World::CreateObject(const std::string& name, Scene* scene) {
    GameObject* go = CreateDetached(name);
    AttachToScene(go, scene ? scene : (active_ ? active_ : CreateScene("Untitled")));
    return go;
}

void World::AttachToScene(GameObject* root, Scene* scene) {
    Detach(root);
    // Scene and template flag are set on the whole hierarchy first, because UpdateActivity reads
    // them and may run hooks.
    ForEachInHierarchy(root, [scene](GameObject* g) {
        g->scene_ = scene;
        g->isTemplate_ = false;
    });
    scene->roots_.push_back(root);
    UpdateActivity(root);
}

void World::MarkTemplate(GameObject* root) {
    ForEachInHierarchy(root, [](GameObject* g) { g->isTemplate_ = true; });
}

// A child is listed just by its parent, a root by its scene or in detached_. The scene_ field is
// left as it was; callers set it afterwards.
void World::Detach(GameObject* go) {
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& c = t->parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), t), c.end());
        t->parent_ = nullptr;
        t->MarkDirty();
        return;
    }
    if (go->scene_) {
        auto& r = go->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    RemoveDetached(go);
}

void World::AddDetached(GameObject* go) {
    if (go->detachedIndex_ >= 0) return;
    go->detachedIndex_ = static_cast<int>(detached_.size());
    detached_.push_back(go);
}

void World::RemoveDetached(GameObject* go) {
    const int i = go->detachedIndex_;
    if (i < 0) return;
    // The last one takes its place: a scene load attaches its roots in file
    // order, and a search or an erase per root would make loading quadratic.
    GameObject* last = detached_.back();
    detached_[static_cast<size_t>(i)] = last;
    last->detachedIndex_ = i;
    detached_.pop_back();
    // Has to come last: when go is itself the last entry, the swap above has just written i into
    // its index.
    go->detachedIndex_ = -1;
}

// Expects a parent that is not below t; SetParent checks this before calling. An object that loses
// its parent becomes a root of the scene it was in, or a detached one if it had none.
void World::Reparent(Transform* t, Transform* newParent) {
    GameObject* go = t->gameObject();
    Scene* scene = go->scene_;
    bool tmpl = go->isTemplate_;
    Detach(go);
    if (newParent) {
        t->parent_ = newParent;
        newParent->children_.push_back(t);
        scene = newParent->gameObject()->scene_;
        tmpl = newParent->gameObject()->isTemplate_;
    } else if (scene) {
        scene->roots_.push_back(go);
    } else {
        AddDetached(go);
    }
    ForEachInHierarchy(go, [scene, tmpl](GameObject* g) {
        g->scene_ = scene;
        g->isTemplate_ = tmpl;
    });
    // Marked before activity is updated, so a hook that reads the world position gets the new one.
    t->MarkDirty();
    UpdateActivity(go);
}

int World::RootIndex(GameObject* go) const {
    if (!go->scene_) return 0;
    auto& r = go->scene_->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), go) - r.begin());
}

void World::SetRootIndex(GameObject* go, int index) {
    if (!go->scene_) return;
    auto& r = go->scene_->roots_;
    r.erase(std::find(r.begin(), r.end(), go));
    // Clamped after the erase: with three roots two remain, so 1 << 30 from SetAsLastSibling
    // becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, go);
}

Component* World::AddComponent(GameObject* go, const TypeInfo& type) {
    if (!type.createComponent) {
        Log::Error("AddComponent: " + type.name + " cannot be created (abstract or not a component)");
        return nullptr;
    }
    Component* c = type.createComponent();
    c->gameObject_ = go;
    c->type_ = &type;
    go->components_.push_back(c);
    go->hooks_ |= type.hooks;
    // On an active object Awake and OnEnable run before the caller gets the pointer, so values it
    // sets afterwards come too late for them. On an inactive one they wait for UpdateActivity.
    if (go->activeInHierarchy_) Wake(c);
    return c;
}

void World::SetActive(GameObject* go, bool active) {
    if (go->activeSelf_ == active) return;
    go->activeSelf_ = active;
    UpdateActivity(go);
}

void World::SetEnabled(Behaviour* b, bool enabled) {
    if (b->enabled_ == enabled) return;
    b->enabled_ = enabled;
    Refresh(b);
}

// An object is active when it and its parent chain are, it belongs to a scene, and it is neither a
// template nor being destroyed. If the result is unchanged the children are too, so the walk ends
// there.
void World::UpdateActivity(GameObject* go) {
    Transform* p = go->transform_->parent_;
    bool want = go->activeSelf_ && !go->isTemplate_ && !go->destroying_ && go->scene_ &&
                (p ? p->gameObject()->activeInHierarchy_ : true);
    if (want == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = want;
    Ref<GameObject> self = go;
    // Hooks may change the lists, so each is walked on a snapshot pushed on
    // the world's stack (read by index: a nested call may grow the stack).
    struct Trim {
        std::vector<Ref<Component>>& comps;
        std::vector<Ref<Transform>>& kids;
        size_t compBase, kidBase;
        // Cuts both stacks back to where this call began, on early returns as well. Nested calls
        // have already removed their entries above that point.
        ~Trim() {
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(compBase), comps.end());
            kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(kidBase), kids.end());
        }
    } trim{activityComponents_, activityChildren_, activityComponents_.size(), activityChildren_.size()};
    activityComponents_.insert(activityComponents_.end(), go->components_.begin(), go->components_.end());
    const size_t compEnd = activityComponents_.size();
    for (size_t i = trim.compBase; i < compEnd; ++i) {
        Component* c = activityComponents_[i].Get();
        if (!c) continue;
        if (want)
            Wake(c);
        else if (auto* b = dynamic_cast<Behaviour*>(c))
            Refresh(b);
        // A hook that flipped this object again already brought everything up to date.
        if (!self || go->activeInHierarchy_ != want) return;
    }
    activityChildren_.insert(activityChildren_.end(), go->transform_->children_.begin(), go->transform_->children_.end());
    const size_t kidEnd = activityChildren_.size();
    for (size_t i = trim.kidBase; i < kidEnd; ++i) {
        Transform* t = activityChildren_[i].Get();
        // A child that a hook moved to another parent is skipped, since Reparent has already
        // updated it.
        if (t && t->parent_ == go->transform_) UpdateActivity(t->gameObject());
        if (!self || go->activeInHierarchy_ != want) return;
    }
}

void World::Wake(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!c->awoken_) {
        // Set before the call, so a hook that leads back here cannot run Awake twice. Awake also
        // runs on a disabled behaviour; only OnEnable waits for enabling.
        c->awoken_ = true;
        if (b) Invoke(b, "Awake", [b] { b->Awake(); });
    }
    if (b) Refresh(b);
}

void World::Refresh(Behaviour* b) {
    GameObject* go = b->gameObject_;
    bool want = b->enabled_ && b->awoken_ && go->activeInHierarchy_ && !go->destroying_;
    if (want && !b->live_)
        GoLive(b);
    else if (!want && b->live_)
        GoDead(b);
}

void World::GoLive(Behaviour* b) {
    // The flag and the lists are settled before OnEnable, so a behaviour that disables itself
    // there passes through GoDead and is taken out again.
    b->live_ = true;
    uint32_t hooks = b->type_->hooks;
    if (hooks & kHookUpdate) update_.Add(b);
    if (hooks & kHookFixedUpdate) fixed_.Add(b);
    if (hooks & kHookLateUpdate) late_.Add(b);
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.push_back(b);
    }
    Invoke(b, "OnEnable", [b] { b->OnEnable(); });
}

void World::GoDead(Behaviour* b) {
    b->live_ = false;
    update_.Remove(b);
    fixed_.Remove(b);
    late_.Remove(b);
    Invoke(b, "OnDisable", [b] { b->OnDisable(); });
    GameObject* go = b->gameObject_;
    // Services hear of it when the object is inactive or being destroyed, not when just the
    // behaviour was disabled.
    if (!go->activeInHierarchy_ || go->destroying_)
        for (size_t i = 0; i < services_.size(); ++i) services_[i].second->OnBehaviourDeactivated(b);
}

void World::RunStarts() {
    // A Start may bring further behaviours to life; they join the emptied queue and are started in
    // the next round of this same call.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& r : queue) {
            Behaviour* b = r.Get();
            if (!b) continue;
            b->startQueued_ = false;
            if (!b->live_ || b->started_) continue;  // a disabled one is queued again when enabled
            b->started_ = true;
            Invoke(b, "Start", [b] { b->Start(); });
        }
    }
}

}  // namespace engine
