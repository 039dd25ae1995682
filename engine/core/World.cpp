#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// ---- hook lists ---------------------------------------------------------

void HookList::Add(Behaviour* b) {
    int& idx = b->hookIndex_[slot_];
    if (idx != -1) return;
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

void HookList::ApplyPending() {
    for (Behaviour* b : pending_) {
        items_.push_back(b);
        b->hookIndex_[slot_] = static_cast<int>(items_.size()) - 1;
    }
    pending_.clear();
}

// ---- world --------------------------------------------------------------

template <typename F>
void World::ForEachInHierarchy(GameObject* root, F&& f) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        f(g);
        for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
}

World::World() {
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
        Scene* s = scenes_.back().get();
        auto roots = s->roots_;
        for (GameObject* g : roots) DestroyHierarchy(g);
        scenes_.pop_back();
    }
    // Data assets are owned by the cache; prefab templates are detached roots.
    for (auto& [path, obj] : assetCache_) {
        (void)path;
        if (obj && !dynamic_cast<GameObject*>(obj)) delete obj;
    }
    assetCache_.clear();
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
    for (auto& s : systems_)
        if (s.id == id) s.fn = nullptr;  // removed from the list after the frame's walk
}

void World::RunStage(Stage stage) {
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
    auto* go = new GameObject();
    go->name_ = name;
    auto* t = new Transform();
    t->gameObject_ = go;
    t->type_ = &TypeOf<Transform>();
    go->transform_ = t;
    go->components_.push_back(t);
    detached_.push_back(go);
    return go;
}

GameObject* World::CreateObject(const std::string& name, Scene* scene) {
    GameObject* go = CreateDetached(name);
    AttachToScene(go, scene ? scene : (active_ ? active_ : CreateScene("Untitled")));
    return go;
}

void World::AttachToScene(GameObject* root, Scene* scene) {
    Detach(root);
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
    // Searched from the back: the object made last is the one usually taken out.
    auto it = std::find(detached_.rbegin(), detached_.rend(), go);
    if (it != detached_.rend()) detached_.erase(std::next(it).base());
}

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
        detached_.push_back(go);
    }
    ForEachInHierarchy(go, [scene, tmpl](GameObject* g) {
        g->scene_ = scene;
        g->isTemplate_ = tmpl;
    });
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

void World::UpdateActivity(GameObject* go) {
    Transform* p = go->transform_->parent_;
    bool want = go->activeSelf_ && !go->isTemplate_ && !go->destroying_ && go->scene_ &&
                (p ? p->gameObject()->activeInHierarchy_ : true);
    if (want == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = want;
    Ref<GameObject> self = go;
    std::vector<Ref<Component>> comps(go->components_.begin(), go->components_.end());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c) continue;
        if (want)
            Wake(c);
        else if (auto* b = dynamic_cast<Behaviour*>(c))
            Refresh(b);
        // A hook that flipped this object again already brought everything up to date.
        if (!self || go->activeInHierarchy_ != want) return;
    }
    std::vector<Ref<Transform>> kids(go->transform_->children_.begin(), go->transform_->children_.end());
    for (auto& r : kids) {
        Transform* t = r.Get();
        if (t && t->parent_ == go->transform_) UpdateActivity(t->gameObject());
        if (!self || go->activeInHierarchy_ != want) return;
    }
}

void World::Wake(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!c->awoken_) {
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
    if (!go->activeInHierarchy_ || go->destroying_)
        for (size_t i = 0; i < services_.size(); ++i) services_[i].second->OnBehaviourDeactivated(b);
}

void World::RunStarts() {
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
        detached_.pop_back();  // only the root stays listed as detached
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
    detached_.push_back(root);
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

// ---- scenes -------------------------------------------------------------

Scene* World::CreateScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->path_ = path;
    s->handle_ = nextSceneHandle_++;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

std::unique_ptr<Scene> World::MakeScene(const std::string& name, const std::string& path) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->path_ = path;
    return s;
}

Scene* World::DontDestroyScene() {
    if (!ddol_) ddol_ = CreateScene(SceneManager::kDontDestroyOnLoadSceneName);
    return ddol_;
}

bool World::SetActiveScene(Scene* s) {
    if (!s || s == ddol_ || !s->loaded_) return false;
    Scene* old = active_;
    active_ = s;
    if (old != s) SceneManager::activeSceneChanged.Raise(old, s);
    return true;
}

void World::UnloadScene(Scene* s) {
    if (!s || s == ddol_) return;
    auto roots = s->roots_;
    for (GameObject* g : roots) DestroyHierarchy(g);
    s->loaded_ = false;
    SceneManager::sceneUnloaded.Raise(s);
    if (active_ == s) active_ = nullptr;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == s) {
            scenes_.erase(it);
            break;
        }
    if (!active_)
        for (auto& other : scenes_)
            if (other.get() != ddol_) {
                active_ = other.get();
                break;
            }
}

void World::QueueSceneLoad(std::unique_ptr<Scene> scene, std::vector<GameObject*> roots, LoadSceneMode mode) {
    pendingLoads_.push_back({std::move(scene), std::move(roots), mode});
    if (!inFrame_) FlushSceneLoads();
}

void World::FlushSceneLoads() {
    while (!pendingLoads_.empty()) {
        PendingLoad load = std::move(pendingLoads_.front());
        pendingLoads_.erase(pendingLoads_.begin());
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            for (auto& s : scenes_)
                if (s.get() != ddol_) old.push_back(s.get());
            for (Scene* s : old) UnloadScene(s);
        }
        Scene* scene = load.scene.get();
        scene->handle_ = nextSceneHandle_++;
        scenes_.push_back(std::move(load.scene));
        if (load.mode == LoadSceneMode::Single || !active_) SetActiveScene(scene);
        for (GameObject* g : load.roots)
            if (Ref<GameObject>(g)) AttachToScene(g, scene);
        Log::Info("Scene \"" + scene->name_ + "\" loaded");
        SceneManager::sceneLoaded.Raise(scene, load.mode);
    }
}

// ---- application --------------------------------------------------------

std::vector<Ref<Behaviour>> World::LiveBehaviours() const {
    std::vector<Ref<Behaviour>> live;
    ForEachSceneObject([&](GameObject* g) {
        for (Component* c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c))
                if (b->live_) live.push_back(b);
    });
    return live;
}

void World::Quit() {
    if (quit_) return;
    quit_ = true;
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    Invoke(nullptr, "Application.quitting", [] { Application::quitting.Raise(); });
}

void World::NotifyFocus(bool focused) {
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
    Invoke(nullptr, "Application.focusChanged", [focused] { Application::focusChanged.Raise(focused); });
}

void World::NotifyPause(bool paused) {
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get()) Invoke(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    Invoke(nullptr, "Application.pauseChanged", [paused] { Application::pauseChanged.Raise(paused); });
}

}  // namespace engine
