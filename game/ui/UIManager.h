#pragma once
// UIManager: the scene's registry of screens, which it shows, hides and finds
// by class, so game code can show the finish screen without holding it.
//
//     UIManager::I()->Show<FinishScreen>(true, true, true);   // solo: hides the rest
//     auto* shop = UIManager::I()->GetWindow<ShopScreen>();
//
// A screen "is a T" when its class is T or derives from T. Screens with
// Ignore set are passed over by Show and Hide (neither shown nor hidden) but
// found by GetWindow. The order of `screens` decides which screen wins when
// several match and the order in which screens are set up and hidden.
//
// startCallback / endCallback are handed to every View::Show and View::Hide
// a call makes and say whether those raise their start and end events (the
// game always passes true). A solo show hides every other non-ignored screen,
// already hidden ones included (their out animation and hide events run
// again). Calls that find no matching screen return null and, when solo,
// still hide the others.
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/render/Effects.h"
#include "engine/render/RenderComponents.h"
#include "game/core/SingleManager.h"
#include "game/ui/ScreenView.h"
#include "game/ui/UIConfig.h"

namespace QuorviLab::UIBuilder::Core {

using UIElements::ScreenView;

// Shared UI effects.
struct UIEffects {
    engine::Ref<engine::ParticleSystem> confettiExplosion;  // played by the win screen
    static void Reflect(engine::Fields& f) { f.Add("confettiExplosion", &UIEffects::confettiExplosion); }
};

class UIManager : public QuorviLab::GameCore::Manager::SingleManager<UIManager> {
public:
    engine::Ref<engine::Camera> UICamera;  // renders the UI; read by no run-time operation
    UIEffects Effects;                     // "UIEffects" in scene files
    engine::Ref<QuorviLab::UIBuilder::Config::UIConfig> Config;
    std::vector<engine::Ref<ScreenView>> screens;

    // Sets up every registered screen in order: View::Init, then Hide, then
    // Show at once for a ShowOnInit screen (its hide is cut off before it
    // starts, so only the show's events run).
    void Init() override;

    template <typename T>
    T* GetWindow() const {
        for (const auto& r : screens)
            if (T* t = dynamic_cast<T*>(r.Get())) return t;
        return nullptr;
    }

    template <typename T>
    T* Show(bool isSolo, bool startCallback, bool endCallback) {
        T* shown = nullptr;
        Walk<T>(isSolo, [&](ScreenView* s, bool isTarget) {
            if (isTarget) {
                shown = static_cast<T*>(s);
                s->Show(startCallback, endCallback);
            } else {
                s->Hide(startCallback, endCallback);
            }
        });
        return shown;
    }

    // As Show; the task ends when every tween the call started has finished
    // (completed or cut off). Its result is null when no T was shown or the
    // shown screen was destroyed meanwhile.
    template <typename T>
    engine::Task<T*> ShowAsync(bool isSolo, bool startCallback, bool endCallback) {
        ScreenView* shown = nullptr;
        std::vector<engine::Tween> started;
        Walk<T>(isSolo, [&](ScreenView* s, bool isTarget) {
            if (isTarget) shown = s;
            engine::Tween t = isTarget ? s->Show(startCallback, endCallback) : s->Hide(startCallback, endCallback);
            if (t) started.push_back(t);
        });
        return WaitForTweens<T>(std::move(started), engine::Ref<ScreenView>(shown), engine::Ref<UIManager>(this));
    }

    template <typename T>
    T* ShowImmediately(bool isSolo, bool startCallback, bool endCallback) {
        T* shown = nullptr;
        Walk<T>(isSolo, [&](ScreenView* s, bool isTarget) {
            if (isTarget) {
                shown = static_cast<T*>(s);
                s->ShowImmediately(startCallback, endCallback);
            } else {
                s->HideImmediately(startCallback, endCallback);
            }
        });
        return shown;
    }

    // Hides the first non-ignored T only.
    template <typename T>
    T* Hide(bool startCallback, bool endCallback) {
        T* t = FirstShowable<T>();
        if (t) t->Hide(startCallback, endCallback);
        return t;
    }
    template <typename T>
    T* HideImmediately(bool startCallback, bool endCallback) {
        T* t = FirstShowable<T>();
        if (t) t->HideImmediately(startCallback, endCallback);
        return t;
    }

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("UICamera", &UIManager::UICamera)
            .Add("UIEffects", &UIManager::Effects)
            .Add("Config", &UIManager::Config)
            .Add("screens", &UIManager::screens);
    }

private:
    // Calls fn(screen, isTarget) for every live, non-ignored screen in order:
    // isTarget for the first T, and (when solo) false for every other one.
    template <typename T, typename F>
    void Walk(bool isSolo, F&& fn) {
        bool found = false;
        // A copy: a show or hide may run code that edits the registry.
        const std::vector<engine::Ref<ScreenView>> list = screens;
        for (const auto& r : list) {
            ScreenView* s = r.Get();
            if (!s || s->Ignore) continue;
            if (!found && dynamic_cast<T*>(s)) {
                found = true;
                fn(s, true);
            } else if (isSolo) {
                fn(s, false);
            }
        }
    }

    template <typename T>
    T* FirstShowable() const {
        for (const auto& r : screens) {
            ScreenView* s = r.Get();
            if (!s || s->Ignore) continue;
            if (T* t = dynamic_cast<T*>(s)) return t;
        }
        return nullptr;
    }

    // The tweens are awaited with the manager's lifetime: a manager destroyed
    // meanwhile (a scene load) cancels the wait.
    template <typename T>
    static engine::Task<T*> WaitForTweens(std::vector<engine::Tween> tweens, engine::Ref<ScreenView> shown,
                                          engine::Ref<UIManager> owner) {
        engine::CancellationToken token = engine::GetCancellationTokenOnDestroy(owner);
        for (const engine::Tween& t : tweens) co_await t.AsyncWaitForCompletion(token);
        co_return static_cast<T*>(shown.Get());
    }
};

}  // namespace QuorviLab::UIBuilder::Core
