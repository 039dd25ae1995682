#pragma once
// Views: what a character looks like, switched on and off and coloured.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/Enums.h"

class CarModifiers;

namespace Quorvi::GameplayFramework::Core {

class IGameView {
public:
    virtual ~IGameView() = default;
    virtual void Toggle(bool state) = 0;
};

class GameCharacterViewBase : public engine::Behaviour {
public:
    virtual void Toggle(bool /*state*/) {}
    virtual void ChangeColor(Quorvi::Trundle::Enums::MaterialColorType /*color*/) {}
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::GameplayFramework::Core

// An animated figure drawn as part of a car (a side dude) or a car's pushers.
class AnimatorView : public engine::Behaviour, public Quorvi::GameplayFramework::Core::IGameView {
public:
    engine::Ref<engine::Animator> animator;  // the figure's animator; its controller has a "RunSpeed" float
    std::string trigger;                     // animator trigger set when switched on ("Run")
    engine::Ref<ColorPusherChanger> colorChanger;

    // The animator runs exactly while on; switching on sets `trigger`.
    void Toggle(bool state) override;
    // "RunSpeed" = speed / 30.
    void UpdateAnimationSpeed(float speed);
    void ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color);

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("animator", &AnimatorView::animator).Add("trigger", &AnimatorView::trigger).Add("colorChanger", &AnimatorView::colorChanger);
    }
};

namespace Quorvi::GameplayFramework::Core {

class CarCharacterView : public GameCharacterViewBase {
public:
    std::vector<engine::Ref<AnimatorView>> animationViews;
    engine::Ref<CarModifiers> modifiers;
    engine::Ref<Quorvi::Trundle::CharacterData> data;
    engine::Ref<MobsConnector> mobsConnector;

    Quorvi::Trundle::CharacterData* Data() const { return data.Get(); }
    // Moving flag of the car, then every present animation view.
    void Toggle(bool state) override;
    // Every animation view's colour, then the connector's car colour so
    // dudes joining later match.
    void ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color) override;

    static void Reflect(engine::Fields& f);
};

}  // namespace Quorvi::GameplayFramework::Core
