/*
 * Adds the UI classes to the engine's TypeRegistry, each under a string equal to its class name.
 * The one function keeps no state of its own and makes one registry call per type, with the class
 * as the template argument.
 */
#include "engine/ui/Register.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DefaultButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"

namespace engine {

void RegisterUiTypes() {
    // Registering twice (a second world, a test) is harmless; the registry
    // only refuses a name taken by another type.
    TypeRegistry::Register<RectTransform>("RectTransform");
    // Scene files refer to a type by this string, so it has to stay the same even if the C++ class
    // is renamed.
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<Image>("Image");
    // An asset type among the components: a graphic points to it through a Ref, as UiParticles
    // does.
    TypeRegistry::Register<Sprite>("Sprite");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<Mask>("Mask");
    TypeRegistry::Register<LayoutElement>("LayoutElement");
    TypeRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    TypeRegistry::Register<AspectRatioFitter>("AspectRatioFitter");
    TypeRegistry::Register<EventTrigger>("EventTrigger");
    TypeRegistry::Register<Joystick>("Joystick");
    TypeRegistry::Register<UiParticles>("UiParticles");
    TypeRegistry::Register<DefaultButton>("DefaultButton");
}

}  // namespace engine
