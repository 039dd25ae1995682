#pragma once
// DefaultButton: marks the element that the submit keys press.
//
// When Enter ("return", or the keypad's "keypad enter") or Space goes down and the pointer is not held, the
// UI presses the front-most visible element marked so (its object must have
// a graphic, the button's picture): canvases that hold no marked element are
// passed over, so a status bar drawn over a menu does not take the key. The
// press goes the way a tap at the element's centre goes (PointerDown,
// PointerUp, PointerClick to the handlers found from what the tap hits), so
// a button covered by a panel, or under a non-interactable group, is not
// pressed; nothing behind it is pressed either.
#include "engine/core/Behaviour.h"

namespace engine {

class DefaultButton : public Behaviour {
public:
    static void Reflect(Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace engine
