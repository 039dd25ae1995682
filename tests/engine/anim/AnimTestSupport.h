#pragma once
// A small figure for the animation tests: a root with a "Body" bone and a
// three-bone arm hanging from a shoulder one metre up (0.5 m upper arm,
// 0.5 m forearm), plus clip and controller files written in the asset format.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Figure.h"
#include "fmt/format.h"
#include "tests/support/Harness.h"

namespace anim_test {

using namespace engine;

struct Arm {
    Figure* figure;
    Transform *body, *upper, *lower, *hand;
};

class AnimTest : public testing_support::EngineTest {
protected:
    Arm MakeArm() {
        GameObject* root = Make("Figure");
        auto bone = [&](const char* n, GameObject* parent, Vector3 local) {
            GameObject* g = Make(n, parent);
            g->transform()->SetLocalPosition(local);
            return g;
        };
        GameObject* body = bone("Body", root, {0, 0, 0});
        GameObject* upper = bone("Upper", body, {0, 1, 0});
        GameObject* lower = bone("Lower", upper, {0, -0.5f, 0});
        GameObject* hand = bone("Hand", lower, {0, -0.5f, 0});
        auto* f = root->AddComponent<Figure>();
        f->bones = {hand->transform(), body->transform(), lower->transform(), upper->transform()};  // any order
        f->Rebind();
        return {f, body->transform(), upper->transform(), lower->transform(), hand->transform()};
    }

    // A clip file turning one bone about x from `from` to `to` degrees over `length` seconds.
    AnimationClip* TurnClip(const std::string& path, const char* bone, float from, float to, float length, bool loop) {
        AddFile(path, fmt::format(R"({{"type": "AnimationClip", "fields": {{"length": {}, "loop": {}, "curves": [
            {{"bone": "{}", "keys": [{{"time": 0, "rotation": [{}, 0, 0]}}, {{"time": {}, "rotation": [{}, 0, 0]}}]}}]}}}})",
                                  length, loop ? "true" : "false", bone, from, length, to));
        return Assets::Load<AnimationClip>(path);
    }

    AnimatorController* Controller(const std::string& path, const std::string& fieldsJson) {
        AddFile(path, R"({"type": "AnimatorController", "fields": )" + fieldsJson + "}");
        return Assets::Load<AnimatorController>(path);
    }
};

// Angle in degrees about x of a bone's local rotation.
inline float PitchOf(const Transform* t) {
    Vector3 d = t->localRotation() * math::Down;  // where the bone's "down" went
    return std::atan2(-d.z, -d.y) * math::Rad2Deg;
}

}  // namespace anim_test
