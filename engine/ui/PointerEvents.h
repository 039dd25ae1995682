#pragma once
// Pointer events: what the UI tells the element under the pointer.
//
// A component receives an event by deriving from its handler interface. The
// event goes to the topmost graphic under the pointer that blocks the pointer
// (see UiSystem), or, if that object has no handler for it, to the nearest
// parent that has one. Every live handler component on that object is called.
//
// One gesture: PointerDown on press; once the pointer has moved
// UiSystem::dragThreshold pixels with a drag handler under the press,
// BeginDrag, then Drag on every frame it moves; on release PointerUp to the
// object that took the press, PointerClick if the release is over the same
// click handler and no drag began, and EndDrag if one did. PointerEnter and
// PointerExit follow the object under the pointer.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

struct PointerEventData {
    // Screen pixels, top-left origin, y down (as Input::PointerPosition).
    Vector2 position{0, 0};
    Vector2 delta{0, 0};          // since the previous frame
    Vector2 pressPosition{0, 0};  // where the gesture began
    Ref<GameObject> hit;          // topmost graphic under the pointer now (even a non-interactable one)
    Ref<GameObject> pressTarget;  // object that took PointerDown
    Ref<GameObject> dragTarget;   // object with the drag handler under the press
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Every pointer event as an engine::Event, for code that listens to an
// element without deriving from it. Being a handler of all of them, it makes
// its object the target of every event, drags included.
class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    Event<const PointerEventData&> pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit, beginDrag, drag,
        endDrag;

    void OnPointerDown(const PointerEventData& e) override { pointerDown.Raise(e); }
    void OnPointerUp(const PointerEventData& e) override { pointerUp.Raise(e); }
    void OnPointerClick(const PointerEventData& e) override { pointerClick.Raise(e); }
    void OnPointerEnter(const PointerEventData& e) override { pointerEnter.Raise(e); }
    void OnPointerExit(const PointerEventData& e) override { pointerExit.Raise(e); }
    void OnBeginDrag(const PointerEventData& e) override { beginDrag.Raise(e); }
    void OnDrag(const PointerEventData& e) override { drag.Raise(e); }
    void OnEndDrag(const PointerEventData& e) override { endDrag.Raise(e); }
};

}  // namespace engine
