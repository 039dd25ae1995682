/*
 * Enters the UI framework's views, animators, manager and configuration in the engine's type
 * registry, one call per class.
 */
#include "game/ui/Register.h"

#include "game/ui/UIManager.h"
#include "game/ui/BarViews.h"
#include "game/ui/ClickableView.h"
#include "game/ui/FillableButtonView.h"
#include "game/ui/RectRotator.h"
#include "game/ui/TimerView.h"
#include "game/ui/UIComponentWrapper.h"
#include "game/ui/BounceAnimator.h"
#include "game/ui/EmptyAnimators.h"
#include "game/ui/FadeAnimators.h"
#include "game/ui/SequenceAnimator.h"
#include "game/ui/ShopBounceAnimation.h"
#include "game/ui/TransformAnimators.h"

// The strings are literals, separate from the class names: renaming a class leaves its string as
// it was, while editing a string breaks the match with data that still uses the old one. Records
// held by value inside an animator, such as SequenceAnimatorRow, have no entry here, as their
// owner's Reflect lists the field that holds them.
void RegisterUiFrameworkTypes() {
    using namespace QuorviLab::UIBuilder;
    engine::TypeRegistry::Register<Core::UIElements::View>("View");
    engine::TypeRegistry::Register<Core::UIElements::ScreenView>("ScreenView");
    engine::TypeRegistry::Register<Core::UIManager>("UIManager");
    engine::TypeRegistry::Register<Config::UIConfig>("UIConfig");
    // ClickableView, ButtonView and FillableButtonView derive from one another, yet each has its
    // own entry, even ButtonView, which adds no fields.
    engine::TypeRegistry::Register<AddOns::ClickableView>("ClickableView");
    engine::TypeRegistry::Register<AddOns::ButtonView>("ButtonView");
    engine::TypeRegistry::Register<AddOns::FillableButtonView>("FillableButtonView");
    engine::TypeRegistry::Register<AddOns::BarViewBase>("BarViewBase");
    engine::TypeRegistry::Register<AddOns::FillableImageBar>("FillableImageBar");
    engine::TypeRegistry::Register<AddOns::HorizontalBarView>("HorizontalBarView");
    engine::TypeRegistry::Register<AddOns::TimerView>("TimerView");
    engine::TypeRegistry::Register<AddOns::ImageWrapped>("ImageWrapped");
    engine::TypeRegistry::Register<AddOns::TextWrapped>("TextWrapped");
    // RectRotator lives outside QuorviLab::UIBuilder, so the using directive does not reach it and
    // the full name is needed. Its string carries no namespace, so a class with the same short
    // name elsewhere would need a different string.
    engine::TypeRegistry::Register<Quorvi::UI::AddOns::RectRotator>("RectRotator");
    engine::TypeRegistry::Register<Core::Animator::ToInitPosition>("ToInitPosition");
    engine::TypeRegistry::Register<Core::Animator::ToInitScale>("ToInitScale");
    engine::TypeRegistry::Register<Core::Animator::ScaleAnimator>("ScaleAnimator");
    engine::TypeRegistry::Register<Core::Animator::BlendableScaleAnimator>("BlendableScaleAnimator");
    engine::TypeRegistry::Register<Core::Animator::BlendableTranslateAnimator>("BlendableTranslateAnimator");
    engine::TypeRegistry::Register<Core::Animator::FadeAnimator>("FadeAnimator");
    engine::TypeRegistry::Register<Core::Animator::FadeScaleAnimator>("FadeScaleAnimator");
    engine::TypeRegistry::Register<Core::Animator::SwoopAnimator>("SwoopAnimator");
    engine::TypeRegistry::Register<Core::Animator::Custom::SequenceAnimator>("SequenceAnimator");
    engine::TypeRegistry::Register<Core::Animator::Custom::SequenceAnimatorDelay>("SequenceAnimatorDelay");
    engine::TypeRegistry::Register<Core::Animator::BounceAnimator>("BounceAnimator");
    engine::TypeRegistry::Register<Core::Animator::FadeBounceAnimator>("FadeBounceAnimator");
    engine::TypeRegistry::Register<Quorvi::Trundle::UI::ShopTool::Main::ShopBounceAnimation>("ShopBounceAnimation");
}
