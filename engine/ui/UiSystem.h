#pragma once
// UiSystem: the per-world UI pass. Made by the first canvas that is enabled.
//
// Each frame, at the input stage, it lays every canvas out and routes the
// pointer (Input's pointer: first touch or left mouse) to the elements under
// it (PointerEvents.h); after LateUpdate (Stage::EndOfFrame) it lays out again
// and fills the renderer's UiOverlay draw list. Layout needs no GPU: tests
// read rectangles and quads headless.
//
// What the pointer hits: the topmost live graphic with raycastTarget whose
// rectangle holds the point, inside every mask above it, and whose canvas
// groups all block raycasts. A hit under a non-interactable group is caught
// (nothing behind it sees the pointer, IsPointerOverUI is true) but no
// handler is called.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

class UiSystem : public WorldService {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // The current world's UI, or null when no canvas was ever enabled there.
    static UiSystem* Find();
    // Whether the pointer is over a UI element that blocks it (the latest layout).
    static bool IsPointerOverUI();

    // Pointer travel, in screen pixels, before a press turns into a drag.
    float dragThreshold = 10;

    // The drawable size the scaler works from (the renderer's UiOverlay).
    Vector2 ScreenSize() const;
    // The part of the screen clear of notches and rounded corners, pixels,
    // top-left origin; a zero size means the whole screen.
    void SetSafeArea(const UiRect& pixels) { safeArea_ = pixels; }
    const UiRect& SafeArea() const { return safeArea_; }

    // Lays every canvas out now (rectangles, layout groups, fitters).
    void ForceLayout() { Layout(); }
    // Fills `out` with this frame's quads (ForceLayout first for fresh rectangles).
    void BuildDrawList(UiDrawList& out);

    // The object the pointer would hit at a screen point, and whether the hit
    // is interactable; null when nothing blocks there.
    GameObject* Raycast(Vector2 screen, bool* interactable = nullptr) const;
    bool IsOverUI(Vector2 screen) const { return Raycast(screen) != nullptr; }
    // Whether something that blocks the pointer draws over `go` (and all of
    // its children) at a screen point: a hit there that is neither `go` nor
    // under it, drawn after the first of them. An element with no graphic of
    // its own is covered by any such hit.
    bool IsCovered(const GameObject* go, Vector2 screen) const;

    // Screen point <-> a rectangle's own space (pivot at the origin). False
    // when the rectangle has not been laid out or is scaled to nothing.
    bool ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local) const;
    Vector2 LocalToScreen(const RectTransform* rt, Vector2 local) const;

    // Raised at the input stage after the pointer was routed, for controls
    // that turn pointer state into other input (the joystick).
    Event<> afterPointer;

    // Canvases announce themselves while enabled.
    void Register(Canvas* c);
    void Unregister(Canvas* c);

    // The current gesture, as handlers see it.
    const PointerEventData& Pointer() const { return data_; }

private:
    struct Node {
        GameObject* go = nullptr;
        Graphic* graphic = nullptr;
        UiRect rect;        // own space
        UiAffine toCanvas;
        float scale = 1;    // screen pixels per canvas unit
        float alpha = 1;
        bool interactable = true, blocks = true, draw = true, clipped = false;
        UiRect clip;        // canvas space
        int layer = 0;
    };
    struct GroupState {
        float alpha = 1;
        bool interactable = true, blocks = true, clipped = false;
        UiRect clip;
    };
    struct Layer {
        int sortingOrder = 0;
        int sequence = 0;
    };

    void Layout();
    void Visit(GameObject* go, const UiRect& parentRect, const UiAffine& parentToCanvas, GroupState state,
               int layer, float scale);
    LayoutSizes Sizes(RectTransform* rt, int axis);
    const Node* HitNode(Vector2 screen) const;
    void ProcessPointer();
    void Press(GameObject* hit);
    void Submit();  // the submit keys press the default button (DefaultButton.h)
    void Release(GameObject* hit);
    Vector2 ToCanvas(Vector2 screen, float scale) const;
    Vector2 ToScreen(Vector2 canvas, float scale) const;

    template <typename I>
    static GameObject* FindHandler(GameObject* from);
    template <typename I, typename M>
    void Send(GameObject* target, M method, const char* hook);

    World& world_;
    int systems_[2] = {0, 0};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;
    std::vector<size_t> order_;  // node indices, back to front
    std::vector<Canvas*> roots_;  // Layout's root canvases, kept between frames
    std::vector<Layer> layers_;
    std::unordered_map<RectTransform*, LayoutSizes> sizeCache_[2];
    LayoutSizeFn sizeFn_;
    UiRect safeArea_{0, 0, 0, 0};

    PointerEventData data_;
    Ref<GameObject> hover_, click_;
    bool pressed_ = false;
    Vector2 lastPosition_{0, 0};
    std::vector<UiLocalQuad> scratch_;
};

}  // namespace engine
