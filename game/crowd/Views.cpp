/*
 * Spreads a character's on/off state and colour to the parts that show it. A car view passes each
 * call to its animation views and also updates the car's modifiers or connector; an animation view
 * passes it on to its animator or colour changer. Each reference is checked before use, so a
 * missing part is skipped and the rest still change.
 */
#include "game/crowd/Views.h"

#include "game/crowd/CarModifiers.h"
#include "game/crowd/CharacterData.h"

void AnimatorView::Toggle(bool state) {
    engine::Animator* a = animator.Get();
    if (!a) return;
    a->SetEnabled(state);
    if (state) a->SetTrigger(trigger);
}

void AnimatorView::UpdateAnimationSpeed(float speed) {
    // A speed of 15 gives 0.5 and 30 gives 1; the float divisor keeps the fraction.
    if (engine::Animator* a = animator.Get()) a->SetFloat("RunSpeed", speed / 30.f);
}

void AnimatorView::ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color) {
    if (ColorPusherChanger* c = colorChanger.Get()) c->SetColor(color);
}

namespace Quorvi::GameplayFramework::Core {

void CarCharacterView::Toggle(bool state) {
    if (CarModifiers* m = modifiers.Get()) m->SetIsMoving(state);
    for (auto& v : animationViews)
        if (AnimatorView* view = v.Get()) view->Toggle(state);
}

void CarCharacterView::ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color) {
    for (auto& v : animationViews)
        if (AnimatorView* view = v.Get()) view->ChangeColor(color);
    if (MobsConnector* c = mobsConnector.Get()) c->carColor = color;
}

void CarCharacterView::Reflect(engine::Fields& f) {
    GameCharacterViewBase::Reflect(f);
    f.Add("animationViews", &CarCharacterView::animationViews)
        .Add("modifiers", &CarCharacterView::modifiers)
        .Add("data", &CarCharacterView::data)
        .Add("mobsConnector", &CarCharacterView::mobsConnector);
}

}  // namespace Quorvi::GameplayFramework::Core
