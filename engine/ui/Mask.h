#pragma once
// Mask: children draw and take the pointer only inside this rectangle.
//
// The clip is the rectangle's axis-aligned bounds on screen (a rotated mask
// clips to the box around it). Masks inside masks clip to their overlap.
#include "engine/core/Behaviour.h"

namespace engine {

class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;  // false: the mask's own graphic is not drawn (it still takes hits)

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("showMaskGraphic", &Mask::showMaskGraphic);
    }
};

}  // namespace engine
