#pragma once
// A behaviour that writes "<object>.<hook>" into a shared journal, so tests
// can assert on the exact order of lifecycle calls.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace testing_support {

struct Journal {
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Clear() { Lines().clear(); }
    static void Add(const std::string& s) { Lines().push_back(s); }
};

class Recorder : public engine::Behaviour {
public:
    std::function<void(Recorder*)> onUpdate;  // extra work in Update
    std::function<void(Recorder*)> onAwake;
    std::function<void(Recorder*)> onStart;

    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Journal::Add(name() + "." + hook); }
};

}  // namespace testing_support
