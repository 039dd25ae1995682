#pragma once
// UIConfig: the defaults of a UI set-up (object names, UI camera, canvas and
// scaler settings, default animators), as a data asset. The game reads only
// the scaler settings and the UI layer at run time; the rest is for tools
// that build a UI. This engine draws canvases as an overlay after the 3D
// scene, with no UI camera, so a camera record applies only what a camera
// here has (depth, far plane); clear flags, orthographic and occlusion stay
// designer data, and the culling mask is reported as the UI layer's bit.
#include <string>

#include "engine/core/GameObject.h"  // reference fields resolve through it
#include "engine/core/Layers.h"
#include "engine/render/RenderComponents.h"
#include "engine/reflect/Assets.h"
#include "engine/ui/Canvas.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Config {

using QuorviLab::UIBuilder::Core::Animator::BaseAnimator;

struct NamesConfig {
    std::string uiCamera = "ui_camera";        // the UI camera's object
    std::string manager = "[UI]";              // the UI manager's object
    std::string eventSystem = "event_system";  // the input event system's object
    std::string uiLayer = "UI";                // render layer of the UI
    static void Reflect(engine::Fields& f) {
        f.Add("uiCamera", &NamesConfig::uiCamera)
            .Add("manager", &NamesConfig::manager)
            .Add("eventSystem", &NamesConfig::eventSystem)
            .Add("uiLayer", &NamesConfig::uiLayer);
    }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct CameraConfig {
    int depth = -1;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float farClipPlane = 10;  // metres
    bool orthographic = true;
    bool OcclusionCulling = true;
    // Depth and far plane onto `camera`; returns the culling mask it would
    // use (the single bit of `uiLayer`, 0 when that layer has no number).
    unsigned SetFor(engine::Camera* camera, int uiLayer) const;
    static void Reflect(engine::Fields& f) {
        f.Add("depth", &CameraConfig::depth)
            .Add("clearFlags", &CameraConfig::clearFlags)
            .Add("farClipPlane", &CameraConfig::farClipPlane)
            .Add("orthographic", &CameraConfig::orthographic)
            .Add("OcclusionCulling", &CameraConfig::OcclusionCulling);
    }
};

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

struct CanvasConfig {
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpaceCamera;
    float PlaneDistance = 5;  // metres in front of the UI camera
    static void Reflect(engine::Fields& f) {
        f.Add("RenderMode", &CanvasConfig::RenderMode).Add("PlaneDistance", &CanvasConfig::PlaneDistance);
    }
};

struct CanvasScalerConfig {
    engine::CanvasScaler::ScaleMode ScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    engine::Vector2 ReferenceResolution{1080, 1920};  // pixels
    float MatchWidthOrHeight = 0.5f;
    float ReferencePixelsPerUnit = 100;
    // Copies the settings the engine's scaler has (it has no pixels-per-unit).
    void SetFor(engine::CanvasScaler* scaler) const;
    static void Reflect(engine::Fields& f) {
        f.Add("ScaleMode", &CanvasScalerConfig::ScaleMode)
            .Add("ReferenceResolution", &CanvasScalerConfig::ReferenceResolution)
            .Add("MatchWidthOrHeight", &CanvasScalerConfig::MatchWidthOrHeight)
            .Add("ReferencePixelsPerUnit", &CanvasScalerConfig::ReferencePixelsPerUnit);
    }
};

struct AnimationConfig {
    engine::Ref<BaseAnimator> DefaultInAnimator;
    engine::Ref<BaseAnimator> DefaultOutAnimator;
    static void Reflect(engine::Fields& f) {
        f.Add("DefaultInAnimator", &AnimationConfig::DefaultInAnimator)
            .Add("DefaultOutAnimator", &AnimationConfig::DefaultOutAnimator);
    }
};

struct AddOnsConfig {
    engine::Ref<BaseAnimator> ButtonDefaultDownAnimator;
    engine::Ref<BaseAnimator> ButtonDefaultUpAnimator;
    static void Reflect(engine::Fields& f) {
        f.Add("ButtonDefaultDownAnimator", &AddOnsConfig::ButtonDefaultDownAnimator)
            .Add("ButtonDefaultUpAnimator", &AddOnsConfig::ButtonDefaultUpAnimator);
    }
};

class UIConfig : public engine::Asset {
public:
    NamesConfig Names;
    CameraConfig Camera;
    CanvasConfig Canvas;
    CanvasScalerConfig CanvasScaler;
    AnimationConfig Animation;
    AddOnsConfig AddOns;

    static void Reflect(engine::Fields& f) {
        Asset::Reflect(f);
        f.Add("Names", &UIConfig::Names)
            .Add("Camera", &UIConfig::Camera)
            .Add("Canvas", &UIConfig::Canvas)
            .Add("CanvasScaler", &UIConfig::CanvasScaler)
            .Add("Animation", &UIConfig::Animation)
            .Add("AddOns", &UIConfig::AddOns);
    }

    // The number of the render layer named Names.uiLayer; -1 when none is.
    int Layer() const { return engine::LayerMask::NameToLayer(Names.uiLayer); }
};

}  // namespace QuorviLab::UIBuilder::Config

ENGINE_ENUM_NAMES(QuorviLab::UIBuilder::Config::CameraClearFlags,
                  {{QuorviLab::UIBuilder::Config::CameraClearFlags::Skybox, "Skybox"},
                   {QuorviLab::UIBuilder::Config::CameraClearFlags::SolidColor, "SolidColor"},
                   {QuorviLab::UIBuilder::Config::CameraClearFlags::Depth, "Depth"},
                   {QuorviLab::UIBuilder::Config::CameraClearFlags::Nothing, "Nothing"}});
ENGINE_ENUM_NAMES(QuorviLab::UIBuilder::Config::CanvasRenderMode,
                  {{QuorviLab::UIBuilder::Config::CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                   {QuorviLab::UIBuilder::Config::CanvasRenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                   {QuorviLab::UIBuilder::Config::CanvasRenderMode::WorldSpace, "WorldSpace"}});
