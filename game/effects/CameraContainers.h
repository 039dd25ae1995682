#pragma once
// Holders that make a scene's cameras reachable as singletons:
//
//     if (auto* main = MainCameraContainer::I()) main->Cam()->...;
//
// Each sits on the object of the camera it holds. `cam` is designer data;
// left empty, it is the camera on the same object (taken when the holder
// wakes), as the holder is always placed beside its camera.
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"
#include "game/core/SingleScript.h"

namespace QuorviLab::Helpers::CameraContainer {

template <typename T>
class BaseCameraContainer : public QuorviLab::Utility::Singleton::SingleScript<T> {
public:
    engine::Ref<engine::Camera> cam;

    engine::Camera* Cam() const { return cam.Get(); }

    void Awake() override {
        QuorviLab::Utility::Singleton::SingleScript<T>::Awake();
        if (!cam) cam = this->template GetComponent<engine::Camera>();
    }

    static void Reflect(engine::Fields& f) {
        engine::Behaviour::Reflect(f);
        f.Add("cam", &BaseCameraContainer::cam);
    }
};

// The race's main camera. It renders no depth texture: its first frame
// switches the camera's depth-texture request off.
class MainCameraContainer : public BaseCameraContainer<MainCameraContainer> {
public:
    void Start() override;
    static void Reflect(engine::Fields& f) { BaseCameraContainer::Reflect(f); }
};

// The camera that draws world-space canvases.
class UICameraContainer : public BaseCameraContainer<UICameraContainer> {
public:
    static void Reflect(engine::Fields& f) { BaseCameraContainer::Reflect(f); }
};

}  // namespace QuorviLab::Helpers::CameraContainer
