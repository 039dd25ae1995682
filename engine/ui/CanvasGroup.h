#pragma once
// CanvasGroup: fades and switches the input of a whole subtree at once.
//
// The effective values of an element multiply (alpha) or combine with "and"
// (interactable, blocksRaycasts) over every enabled group on it and above it,
// up to and including the first that ignores its parents' groups.
//
//   blocksRaycasts false: the subtree is invisible to the pointer; hits pass
//                         through to whatever is behind it.
//   interactable false:   the subtree still catches the pointer (nothing behind
//                         it gets the event) but none of its handlers are called.
#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;              // 0..1, multiplies every colour below
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("alpha", &CanvasGroup::alpha)
            .Add("interactable", &CanvasGroup::interactable)
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

}  // namespace engine
