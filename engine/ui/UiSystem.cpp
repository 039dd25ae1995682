/*
 * Lays out the canvases, turns their graphics into screen quads and routes the pointer to event
 * handlers. Layout walks each root canvas depth first and records a node for each object with a
 * live graphic, then sorts indices to the nodes into order_. Drawing reads order_ forwards and hit
 * tests read it backwards, so what is painted last is hit first. The Input stage lays out before
 * handling the pointer, and the end of the frame lays out again before drawing. A press lives in
 * data_, pressed_ and click_ until its release.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {

// A component takes part while its object is active and, for behaviours, while enabled.
bool Live(const Component* c) {
    if (auto* b = ComponentCast<const Behaviour>(c)) return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy();
}

// The first live T on the object. Layout asks this of every element for
// several types every frame, so it walks the components in place (no list).
template <typename T>
T* LiveComponent(const GameObject* go) {
    for (Component* c : go->components())
        if (T* t = ComponentCast<T>(c); t && Live(c)) return t;
    return nullptr;
}

// Calls f on every live CanvasGroup of the object, in component order.
template <typename F>
void ForEachLiveGroup(const GameObject* go, F&& f) {
    for (Component* c : go->components())
        if (CanvasGroup* g = ComponentCast<CanvasGroup>(c); g && Live(c)) f(g);
}

UiRect CanvasBounds(const UiRect& r, const UiAffine& m) {
    // All four corners are needed because the map may turn the rectangle: a 100 by 100 square
    // turned by 45 degrees has a box about 141 wide.
    Vector2 p[4] = {m.Apply(r.min()), m.Apply({r.x, r.y + r.height}), m.Apply(r.max()), m.Apply({r.x + r.width, r.y})};
    Vector2 lo = p[0], hi = p[0];
    for (auto& q : p) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return UiRect::MinMax(lo, hi);
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    // Handed to the layout helpers so that their size queries go through the cache in Sizes.
    sizeFn_ = [this](RectTransform* rt, int axis) { return Sizes(rt, axis); };
    systems_[0] = world_.AddSystem(Stage::Input, [this] { ProcessPointer(); });
    systems_[1] = world_.AddSystem(Stage::EndOfFrame, [this] {
        Layout();
        BuildDrawList(world_.Service<UiOverlay>().list);
    });
}

UiSystem::~UiSystem() {
    // The registered callbacks capture this object, so they must not outlive it.
    for (int id : systems_) world_.RemoveSystem(id);
}

UiSystem* UiSystem::Find() {
    World* w = World::Current();
    return w ? w->FindService<UiSystem>() : nullptr;
}

bool UiSystem::IsPointerOverUI() {
    UiSystem* ui = Find();
    return ui && ui->IsOverUI(Input::PointerPosition());
}

Vector2 UiSystem::ScreenSize() const {
    return world_.Service<UiOverlay>().screenSize;
}

void UiSystem::Register(Canvas* c) {
    // A canvas listed twice would be laid out and drawn twice.
    for (auto& r : canvases_)
        if (r.Get() == c) return;
    canvases_.push_back(c);
}

void UiSystem::Unregister(Canvas* c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return !r || r.Get() == c; }),
                    canvases_.end());
}

Vector2 UiSystem::ToCanvas(Vector2 screen, float scale) const {
    // Flips y and divides by the scale: on a screen 1080 high at scale 2, the point (200, 80)
    // becomes (100, 500). ToScreen is the inverse.
    return {screen.x / scale, (ScreenSize().y - screen.y) / scale};
}

Vector2 UiSystem::ToScreen(Vector2 canvas, float scale) const {
    return {canvas.x * scale, ScreenSize().y - canvas.y * scale};
}

// ---- layout -----------------------------------------------------------------

LayoutSizes UiSystem::Sizes(RectTransform* rt, int axis) {
    auto& cache = sizeCache_[axis];
    auto it = cache.find(rt);
    if (it != cache.end()) return it->second;
    // The computation may come back here for other elements through sizeFn_ and add to the map, so
    // the result is stored by a fresh lookup and not through `it`.
    LayoutSizes s = ComputeLayoutSizes(rt, axis, sizeFn_);
    cache[rt] = s;
    return s;
}

void UiSystem::Layout() {
    nodes_.clear();
    layers_.clear();
    // Cached sizes hold for one pass; text or layout fields may have changed since the last.
    sizeCache_[0].clear();
    sizeCache_[1].clear();
    Vector2 screen = ScreenSize();

    // Dead references go first, because the loop below dereferences the rest without a check.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& r) { return !r; }),
                    canvases_.end());
    std::vector<Canvas*>& roots = roots_;  // kept: a layout every frame allocates nothing
    roots.clear();
    for (auto& r : canvases_)
        if (r->isActiveAndEnabled() && r->isRootCanvas()) roots.push_back(r.Get());

    for (Canvas* canvas : roots) {
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        float s = scaler ? scaler->ScaleFor(screen) : 1.f;
        UiRect area{0, 0, screen.x / s, screen.y / s};
        // The safe area is in window pixels with y down, so its bottom edge is worked out from the
        // screen height. With a screen 2000 high, y 100, height 1800 and scale 2, the area starts
        // at canvas y 50 and is 900 high.
        if (scaler && scaler->useSafeArea && safeArea_.width > 0 && safeArea_.height > 0)
            area = {safeArea_.x / s, (screen.y - safeArea_.y - safeArea_.height) / s, safeArea_.width / s,
                    safeArea_.height / s};
        canvas->appliedScale = s;
        canvas->canvasRect = area;

        // The root's rectangle is centred on its origin and moved to the area's centre, so its
        // lower-left corner lands on the area's. The root's own anchors, pivot and sizeDelta are
        // not read for this.
        UiRect own{-area.width * 0.5f, -area.height * 0.5f, area.width, area.height};
        UiAffine toCanvas = UiAffine::Translate(area.center());
        if (auto* rt = canvas->GetComponent<RectTransform>()) {
            rt->rect_ = own;
            rt->toCanvas_ = toCanvas;
            rt->laidOut_ = true;
            rt->pixelsPerUnit_ = s;
        }
        int rootLayer = static_cast<int>(layers_.size());
        layers_.push_back({canvas->sortingOrder, rootLayer});
        GameObject* go = canvas->gameObject();
        GroupState state;
        // The root's own groups, graphic and layout apply as for any element.
        ForEachLiveGroup(go, [&state](CanvasGroup* g) {
            state.alpha = g->alpha;
            state.interactable = g->interactable;
            state.blocks = g->blocksRaycasts;
        });
        if (LayoutGroup* lg = LiveComponent<LayoutGroup>(go)) lg->Arrange(own, sizeFn_);
        for (Transform* child : go->transform()->children())
            if (child->gameObject()->activeInHierarchy())
                Visit(child->gameObject(), own, toCanvas, state, rootLayer, s);
    }

    // Back to front: layers by sorting order (ties in canvas order), then hierarchy order.
    order_.resize(nodes_.size());
    // Indices are sorted and nodes_ stays in hierarchy order, which makes the index usable as the
    // last key.
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Equal keys keep hierarchy order through the index as the last key: a
    // stable sort without the buffer std::stable_sort allocates every call.
    std::sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
        const Layer& la = layers_[nodes_[a].layer];
        const Layer& lb = layers_[nodes_[b].layer];
        // Layers with sorting orders 0, 5 and 0 are painted first, third, second.
        if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder < lb.sortingOrder;
        if (la.sequence != lb.sequence) return la.sequence < lb.sequence;
        return a < b;
    });
}

void UiSystem::Visit(GameObject* go, const UiRect& parentRect, const UiAffine& parentToCanvas, GroupState state,
                     int layer, float scale) {
    // An object without a RectTransform passes its parent's rectangle and map on to its children.
    UiRect own = parentRect;
    UiAffine toCanvas = parentToCanvas;
    if (auto* rt = go->GetComponent<RectTransform>()) {
        // Size fitting and aspect fitting come before RectInParent, which computes the rectangle
        // from the fields they work on.
        if (auto* fitter = LiveComponent<ContentSizeFitter>(go)) {
            ContentSizeFitter::FitMode modes[2] = {fitter->horizontalFit, fitter->verticalFit};
            for (int axis = 0; axis < 2; ++axis) {
                if (modes[axis] == ContentSizeFitter::FitMode::Unconstrained) continue;
                LayoutSizes s = ComputeLayoutSizes(rt, axis, sizeFn_);
                float target = modes[axis] == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred;
                // The rectangle's size is the anchor span plus sizeDelta. With anchors 0 and 0.5
                // in a parent 400 wide the span is 200, so a target of 260 needs a sizeDelta of
                // 60.
                float span = (rt->anchorMax[axis] - rt->anchorMin[axis]) * parentRect.size()[axis];
                rt->sizeDelta[axis] = target - span;
            }
        }
        if (auto* aspect = LiveComponent<AspectRatioFitter>(go)) aspect->Fit(*rt, parentRect.size());
        UiRect r = rt->RectInParent(parentRect);
        // Puts the pivot at the origin: a width of 200 with pivot 0.25 runs from -50 to 150.
        own = {-r.width * rt->pivot.x, -r.height * rt->pivot.y, r.width, r.height};
        // The right-hand map applies first: own space to parent space, then parent space to canvas
        // space.
        toCanvas = parentToCanvas * rt->LocalToParent(parentRect);
        rt->rect_ = own;
        rt->toCanvas_ = toCanvas;
        rt->laidOut_ = true;
        rt->pixelsPerUnit_ = scale;
    }

    ForEachLiveGroup(go, [&state](CanvasGroup* g) {
        // Nested groups combine, so alpha 0.5 inside 0.5 gives 0.25, unless a group starts afresh.
        // `state` is a copy, so changes reach the descendants and not the siblings.
        if (g->ignoreParentGroups) {
            state.alpha = g->alpha;
            state.interactable = g->interactable;
            state.blocks = g->blocksRaycasts;
        } else {
            state.alpha *= g->alpha;
            state.interactable = state.interactable && g->interactable;
            state.blocks = state.blocks && g->blocksRaycasts;
        }
    });

    if (auto* canvas = LiveComponent<Canvas>(go); canvas && canvas->overrideSorting) {
        // Opens a layer of its own for this object and its descendants. Its sequence number is its
        // index in layers_, which settles ties in sorting order.
        layers_.push_back({canvas->sortingOrder, static_cast<int>(layers_.size())});
        layer = static_cast<int>(layers_.size()) - 1;
    }

    Mask* mask = LiveComponent<Mask>(go);
    if (Graphic* g = LiveComponent<Graphic>(go)) {
        Node n;
        n.go = go;
        n.graphic = g;
        n.rect = own;
        n.toCanvas = toCanvas;
        n.scale = scale;
        n.alpha = state.alpha;
        n.interactable = state.interactable;
        n.blocks = state.blocks;
        // A mask can hide its own graphic. The node is still recorded, because hit tests do not
        // look at `draw`.
        n.draw = !(mask && !mask->showMaskGraphic);
        n.clipped = state.clipped;
        n.clip = state.clip;
        n.layer = layer;
        nodes_.push_back(n);
    }
    if (mask) {
        // Comes after the node was recorded, so a mask clips its descendants but not its own
        // graphic. The clip is the upright bounding box even for a turned mask, and nested masks
        // narrow it to their overlap.
        UiRect bounds = CanvasBounds(own, toCanvas);
        state.clip = state.clipped ? UiRect::Intersect(state.clip, bounds) : bounds;
        state.clipped = true;
    }
    // Runs before the children are visited, so what it sets on them counts in this same pass.
    if (LayoutGroup* lg = LiveComponent<LayoutGroup>(go)) lg->Arrange(own, sizeFn_);

    for (Transform* child : go->transform()->children())
        if (child->gameObject()->activeInHierarchy()) Visit(child->gameObject(), own, toCanvas, state, layer, scale);
}

// ---- drawing ----------------------------------------------------------------

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    for (size_t idx : order_) {
        const Node& n = nodes_[idx];
        // Zero alpha stops the drawing alone; HitNode does not test alpha, so an invisible graphic
        // can still take the pointer.
        if (!n.draw || n.alpha <= 0 || !n.graphic->isActiveAndEnabled()) continue;
        scratch_.clear();
        n.graphic->Build(n.rect, UiBuildContext{n.scale}, scratch_);
        UiClipRect clip;
        if (n.clipped) {
            // The upper edge is y plus height in canvas space, where y points up, and becomes the
            // clip's top in screen space.
            Vector2 topLeft = ToScreen({n.clip.x, n.clip.y + n.clip.height}, n.scale);
            clip = {topLeft.x, topLeft.y, n.clip.width * n.scale, n.clip.height * n.scale};
        }
        for (UiLocalQuad& q : scratch_) {
            UiQuad sq;
            for (int i = 0; i < 4; ++i) {
                // Build gives corners in the element's own space; they go through canvas space to
                // window pixels here.
                sq.corners[i] = ToScreen(n.toCanvas.Apply(q.corners[i]), n.scale);
                sq.uvs[i] = q.uvs[i];
            }
            sq.color = q.color;
            // Group alpha is applied here, after Build, so it also fades outlines and particles.
            sq.color.a *= n.alpha;
            sq.texture = std::move(q.texture);
            sq.clip = clip;
            out.Add(std::move(sq));
        }
    }
}

// ---- hits -------------------------------------------------------------------

const UiSystem::Node* UiSystem::HitNode(Vector2 screen) const {
    // From front to back. The returned pointer leads into nodes_ and holds until the next Layout.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Node& n = nodes_[*it];
        if (!n.blocks || !n.graphic->raycastTarget || !n.graphic->isActiveAndEnabled()) continue;
        Vector2 c = ToCanvas(screen, n.scale);
        // The clip is tested in canvas space, but the rectangle in its own space, so a turned
        // element is hit by its true shape and not its bounding box.
        if (n.clipped && !n.clip.Contains(c)) continue;
        UiAffine inv;
        // An element scaled to nothing has no inverse map and cannot be hit.
        if (!n.toCanvas.Inverse(inv)) continue;
        if (n.rect.Contains(inv.Apply(c))) return &n;
    }
    return nullptr;
}

GameObject* UiSystem::Raycast(Vector2 screen, bool* interactable) const {
    const Node* n = HitNode(screen);
    // Reports false when nothing was hit; the caller may pass null if it does not need the answer.
    if (interactable) *interactable = n && n->interactable;
    return n ? n->go : nullptr;
}

bool UiSystem::IsCovered(const GameObject* go, Vector2 screen) const {
    auto inside = [go](const GameObject* o) {
        // Starts at the object itself, so `go` counts as inside its own subtree.
        for (const Transform* t = o->transform(); t; t = t->parent())
            if (t->gameObject() == go) return true;
        return false;
    };
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Node& n = nodes_[*it];
        if (inside(n.go)) return false;  // reached the element before anything over it
        if (!n.blocks || !n.graphic->raycastTarget || !n.graphic->isActiveAndEnabled()) continue;
        Vector2 c = ToCanvas(screen, n.scale);
        if (n.clipped && !n.clip.Contains(c)) continue;
        UiAffine inv;
        if (n.toCanvas.Inverse(inv) && n.rect.Contains(inv.Apply(c))) return true;
    }
    return false;
}

bool UiSystem::ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local) const {
    // On failure `local` is left as it was.
    if (!rt || !rt->IsLaidOut()) return false;
    UiAffine inv;
    if (!rt->localToCanvas().Inverse(inv)) return false;
    local = inv.Apply(ToCanvas(screen, rt->pixelsPerUnit()));
    return true;
}

Vector2 UiSystem::LocalToScreen(const RectTransform* rt, Vector2 local) const {
    // Needs a non-null rectangle. Before its first layout the map is the identity and the scale 1.
    return ToScreen(rt->localToCanvas().Apply(local), rt->pixelsPerUnit());
}

// ---- pointer routing ----------------------------------------------------------

template <typename I>
GameObject* UiSystem::FindHandler(GameObject* from) {
    // Climbs to the nearest ancestor with a live handler, so a press on a label inside a button
    // reaches the button.
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->gameObject()->components())
            if (dynamic_cast<I*>(c) && Live(c)) return t->gameObject();
    return nullptr;
}

template <typename I, typename M>
void UiSystem::Send(GameObject* target, M method, const char* hook) {
    if (!target) return;
    // A handler may destroy or disable components while it runs. The list is therefore taken
    // beforehand as references, and each one is checked again just before its call.
    std::vector<Ref<Component>> handlers;
    for (Component* c : target->components())
        if (dynamic_cast<I*>(c)) handlers.emplace_back(c);
    for (auto& r : handlers) {
        Component* c = r.Get();
        if (!c || !Live(c)) continue;
        I* h = dynamic_cast<I*>(c);
        world_.Invoke(c, hook, [&] { (h->*method)(data_); });
    }
}

void UiSystem::ProcessPointer() {
    // Hits must be tested against where the elements are now, not where the last frame left them.
    Layout();
    Vector2 pos = Input::PointerPosition();
    bool down = Input::GetPointerDown(), up = Input::GetPointerUp(), held = Input::GetPointer();

    data_.position = pos;
    data_.delta = pos - lastPosition_;
    lastPosition_ = pos;
    bool interactable = false;
    GameObject* hitAny = Raycast(pos, &interactable);
    data_.hit = hitAny;
    GameObject* hit = interactable ? hitAny : nullptr;  // a non-interactable group swallows the hit

    GameObject* enter = FindHandler<IPointerEnterHandler>(hit);
    // Falls back to an object that handles the exit alone, so it is tracked as hovered and still
    // gets its exit event.
    if (!enter) enter = FindHandler<IPointerExitHandler>(hit);
    if (enter != hover_.Get()) {
        // The old object hears its exit before the new one its enter, and hover_ changes in
        // between.
        Send<IPointerExitHandler>(hover_.Get(), &IPointerExitHandler::OnPointerExit, "OnPointerExit");
        hover_ = enter;
        Send<IPointerEnterHandler>(enter, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
    }

    if (down) {
        if (pressed_) Release(hit);  // a release we never saw
        Press(hit);
    }
    // Includes the release frame, so a quick move past the threshold still begins its drag before
    // Release ends it.
    if (pressed_ && (held || up)) {
        GameObject* dragTarget = data_.dragTarget.Get();
        // Measured from where the press began, so many small moves add up to a drag. With a
        // threshold of 10, two moves of 6 the same way start it on the second.
        if (dragTarget && !data_.dragging && glm::length(pos - data_.pressPosition) >= dragThreshold) {
            data_.dragging = true;
            Send<IBeginDragHandler>(dragTarget, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
        }
        if (data_.dragging && (data_.delta.x != 0 || data_.delta.y != 0))
            Send<IDragHandler>(dragTarget, &IDragHandler::OnDrag, "OnDrag");
    }
    // Comes after the press above, so a press and release in one frame still make a click.
    if (up && pressed_) Release(hit);
    // Submit goes through Press and Release, which would overwrite a pointer press still in
    // progress.
    if (!pressed_ && (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter") || Input::GetKeyDown("space")))
        Submit();
    afterPointer.Raise();
}

void UiSystem::Submit() {
    const Node* button = nullptr;
    for (auto it = order_.rbegin(); it != order_.rend() && !button; ++it) {
        const Node& n = nodes_[*it];
        // Takes the frontmost drawn button alone. If the checks below reject it, no other button
        // is tried.
        if (n.draw && n.alpha > 0 && n.graphic->isActiveAndEnabled() && LiveComponent<DefaultButton>(n.go)) button = &n;
    }
    if (!button) return;
    // A tap at the button's centre, through the same press and release.
    GameObject* target = FindHandler<IPointerClickHandler>(button->go);
    Vector2 at = ToScreen(button->toCanvas.Apply(button->rect.center()), button->scale);
    bool interactable = false;
    GameObject* hit = Raycast(at, &interactable);
    // The tap must reach the same click handler as a real one, so a panel over the button's centre
    // or a non-interactable group stops the key.
    if (!target || !interactable || FindHandler<IPointerClickHandler>(hit) != target) return;
    Vector2 pointer = data_.position;
    Ref<GameObject> pointerHit = data_.hit;
    data_.position = at;
    data_.hit = hit;
    Press(hit);
    Release(hit);
    // Puts back the real pointer's position and hit, which were swapped so that handlers see the
    // tap at the button.
    data_.position = pointer;
    data_.hit = pointerHit;
}

void UiSystem::Press(GameObject* hit) {
    // Set even over empty space, where the targets are null and the sends do nothing, so that the
    // release still finds its press.
    pressed_ = true;
    data_.pressPosition = data_.position;
    data_.dragging = false;
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    click_ = FindHandler<IPointerClickHandler>(hit);
    // This object gets the pointer-up event. Without a pointer-down handler it is the click
    // handler's object.
    data_.pressTarget = press ? press : click_.Get();
    // Begin and end events go to this same object, so it takes an IDragHandler to receive either.
    data_.dragTarget = FindHandler<IDragHandler>(hit);
    Send<IPointerDownHandler>(press, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
}

void UiSystem::Release(GameObject* hit) {
    Send<IPointerUpHandler>(data_.pressTarget.Get(), &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    GameObject* click = click_.Get();
    // The press and the release need the same click handler, not the same graphic: pressing a
    // button's label and letting go over its icon still clicks. A drag cancels the click.
    if (!data_.dragging && click && FindHandler<IPointerClickHandler>(hit) == click)
        Send<IPointerClickHandler>(click, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
    if (data_.dragging) Send<IEndDragHandler>(data_.dragTarget.Get(), &IEndDragHandler::OnEndDrag, "OnEndDrag");
    // Cleared after the sends, so the handlers above still see the drag flag and the targets.
    pressed_ = false;
    data_.dragging = false;
    data_.pressTarget = nullptr;
    data_.dragTarget = nullptr;
    click_ = nullptr;
}

}  // namespace engine
