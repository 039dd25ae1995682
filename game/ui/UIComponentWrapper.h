#pragma once
// UIComponentWrapper<T>: gives a plain UI component (an image, a text label)
// the show and hide life of a view, so screens can animate it like any other
// view and still reach the component through Value().
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::AddOns {

template <typename T>
class UIComponentWrapper : public Core::UIElements::View {
public:
    engine::Ref<T> value;  // the wrapped component

    T* Value() const { return value.Get(); }
    void SetValue(T* v) { value = v; }

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("value", &UIComponentWrapper::value);
    }
};

class ImageWrapped : public UIComponentWrapper<engine::Image> {
public:
    static void Reflect(engine::Fields& f) { UIComponentWrapper::Reflect(f); }
};

class TextWrapped : public UIComponentWrapper<engine::Text> {
public:
    static void Reflect(engine::Fields& f) { UIComponentWrapper::Reflect(f); }
};

}  // namespace QuorviLab::UIBuilder::AddOns
