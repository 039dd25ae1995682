#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

float Axis(float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; }

}  // namespace

Input::Input(World& world) : world_(world) {}

Input* Input::Find() {
    World* w = World::Current();
    return w ? w->FindService<Input>() : nullptr;
}

Input& Input::Get() {
    World* w = World::Current();
    if (!w) throw std::logic_error("engine::Input: no world exists; create a World before feeding input");
    return w->Service<Input>();
}

// Frame numbers count frames started (Time::frameCount); a change fed
// outside a frame shows in the frame that starts next.
int Input::FeedFrame() const { return world_.InFrame() ? Time::frameCount : Time::frameCount + 1; }

void Input::Feed(Button& b, bool down) const {
    if (b.held == down) return;
    b.held = down;
    (down ? b.downFrame : b.upFrame) = FeedFrame();
}

bool Input::WentDown(const Button& b) const { return b.downFrame == Time::frameCount; }
bool Input::WentUp(const Button& b) const { return b.upFrame == Time::frameCount; }

bool Input::GetKey(std::string_view name) {
    Input* in = Find();
    if (!in) return false;
    auto it = in->keys_.find(Lower(name));
    return it != in->keys_.end() && it->second.held;
}

bool Input::GetKeyDown(std::string_view name) {
    Input* in = Find();
    if (!in) return false;
    auto it = in->keys_.find(Lower(name));
    return it != in->keys_.end() && in->WentDown(it->second);
}

bool Input::GetKeyUp(std::string_view name) {
    Input* in = Find();
    if (!in) return false;
    auto it = in->keys_.find(Lower(name));
    return it != in->keys_.end() && in->WentUp(it->second);
}

std::vector<std::string> Input::HeldKeys() {
    std::vector<std::string> out;
    if (Input* in = Find())
        for (auto& [name, b] : in->keys_)
            if (b.held) out.push_back(name);
    return out;
}

Vector2 Input::Steering() {
    Input* in = Find();
    return in ? in->steering_ : Vector2(0, 0);
}

Vector2 Input::GamepadStick() {
    Input* in = Find();
    return in ? in->gamepadStick_ : Vector2(0, 0);
}

bool Input::GetPointer() {
    Input* in = Find();
    return in && in->pointer_.held;
}

bool Input::GetPointerDown() {
    Input* in = Find();
    return in && in->WentDown(in->pointer_);
}

bool Input::GetPointerUp() {
    Input* in = Find();
    return in && in->WentUp(in->pointer_);
}

Vector2 Input::PointerPosition() {
    Input* in = Find();
    return in ? in->pointerPosition_ : Vector2(0, 0);
}

void Input::SetKey(std::string_view name, bool down) {
    Input& in = Get();
    std::string key = Lower(name);
    auto it = in.keys_.find(key);
    if (it == in.keys_.end()) {
        if (!down) return;  // releasing a key never pressed changes nothing
        it = in.keys_.emplace(std::move(key), Button{}).first;
    }
    in.Feed(it->second, down);
}

void Input::SetSteering(float horizontal, float vertical) { Get().steering_ = Vector2(Axis(horizontal), Axis(vertical)); }

void Input::SetGamepadStick(float right, float up) { Get().gamepadStick_ = Vector2(Axis(right), Axis(up)); }

void Input::SetPointerPosition(Vector2 position) { Get().pointerPosition_ = position; }

void Input::SetPointer(bool down, Vector2 position) {
    Input& in = Get();
    in.pointerPosition_ = position;
    in.Feed(in.pointer_, down);
}

}  // namespace engine
