#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Joystick::OnEnable() {
    World::Current()->Service<UiSystem>().afterPointer.Add([this] { AfterPointer(); }, this);
    subscribed_ = true;
    if (mode == Mode::Floating && hideWhenIdle && background) background->gameObject()->SetActive(false);
}

void Joystick::OnDisable() {
    if (subscribed_)
        if (UiSystem* ui = UiSystem::Find()) ui->afterPointer.Remove(this);
    subscribed_ = false;
    held_ = false;
    input_ = {0, 0};
    if (handle) handle->anchoredPosition = {0, 0};
    if (feedSteering && (fed_.x != 0 || fed_.y != 0)) Input::SetSteering(0, 0);
    fed_ = {0, 0};
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    held_ = true;
    UiSystem* ui = UiSystem::Find();
    auto* zone = GetComponent<RectTransform>();
    if (mode == Mode::Floating && ui && zone && background) {
        Vector2 p;
        if (ui->ScreenToLocal(zone, e.position, p)) {
            // anchoredPosition is relative to the ring's anchor reference point in the zone.
            RectTransform* bg = background.Get();
            UiRect r = zone->rect();
            Vector2 ref = r.min() + r.size() * (bg->anchorMin + (bg->anchorMax - bg->anchorMin) * bg->pivot);
            bg->anchoredPosition = p - ref;
        }
        background->gameObject()->SetActive(true);
        // The ring moved: lay out again so the drag below measures from its new place.
        ui->ForceLayout();
    }
    OnDrag(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (!held_ || !background) return;
    UiSystem* ui = UiSystem::Find();
    Vector2 p;
    if (!ui || !ui->ScreenToLocal(background.Get(), e.position, p)) return;
    const UiRect& r = background->rect();
    Vector2 radius = r.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;
    Vector2 in = (p - r.center()) / radius;
    if (axisOptions == AxisOptions::Horizontal) in.y = 0;
    if (axisOptions == AxisOptions::Vertical) in.x = 0;
    float len = glm::length(in);
    if (len > 1) in /= len;
    if (len <= deadZone) in = {0, 0};
    input_ = in;
    if (handle) handle->anchoredPosition = in * radius * handleRange;
}

void Joystick::OnPointerUp(const PointerEventData&) {
    held_ = false;
    input_ = {0, 0};
    if (handle) handle->anchoredPosition = {0, 0};
    if (mode == Mode::Floating && hideWhenIdle && background) background->gameObject()->SetActive(false);
}

Vector2 Joystick::KeyInput() const {
    auto key = [](const char* a, const char* b) { return Input::GetKey(a) || Input::GetKey(b); };
    Vector2 k{float(key("right", "d")) - float(key("left", "a")), float(key("up", "w")) - float(key("down", "s"))};
    if (k == Vector2(0, 0)) {
        // No key held: a gamepad's left stick, with the same dead zone as a touch.
        Vector2 pad = Input::GamepadStick();
        if (glm::length(pad) > deadZone) k = pad;
    }
    if (axisOptions == AxisOptions::Horizontal) k.y = 0;
    if (axisOptions == AxisOptions::Vertical) k.x = 0;
    float len = glm::length(k);
    return len > 1 ? k / len : k;
}

float Joystick::Snap(float value, int axis) const {
    if (value == 0) return 0;
    if (axisOptions != AxisOptions::Both) return value > 0 ? 1.f : -1.f;
    // With both axes, snap by the direction's angle from straight up, so a
    // diagonal push reads on both axes and a near-vertical one only on y.
    Vector2 v = Value();
    float angle = math::Angle(Vector3(v, 0), Vector3(0, 1, 0));
    if (axis == 0) return (angle < 22.5f || angle > 157.5f) ? 0.f : (value > 0 ? 1.f : -1.f);
    return (angle > 67.5f && angle < 112.5f) ? 0.f : (value > 0 ? 1.f : -1.f);
}

Vector2 Joystick::Value() const { return held_ ? input_ : keys_; }

float Joystick::Horizontal() const { return snapX ? Snap(Value().x, 0) : Value().x; }
float Joystick::Vertical() const { return snapY ? Snap(Value().y, 1) : Value().y; }

void Joystick::ExposeState(Json& out) const {
    out["value"] = Json::array({Horizontal(), Vertical()});
    out["held"] = held_;
    out["covered"] = covered_;
}

void Joystick::AfterPointer() {
    // Follow the held pointer every frame, not only once it has travelled
    // the drag threshold: the first pixels of a push already steer.
    if (held_)
        if (UiSystem* ui = UiSystem::Find()) OnDrag(ui->Pointer());
    covered_ = false;
    if (UiSystem* ui = UiSystem::Find())
        if (auto* zone = GetComponent<RectTransform>(); zone && zone->IsLaidOut())
            covered_ = ui->IsCovered(gameObject(), ui->LocalToScreen(zone, zone->rect().center()));
    keys_ = readKeys && !covered_ ? KeyInput() : Vector2(0, 0);
    if (!feedSteering) return;
    Vector2 v = Direction();
    if (v != fed_) {
        Input::SetSteering(v.x, v.y);
        fed_ = v;
    }
}

}  // namespace engine
