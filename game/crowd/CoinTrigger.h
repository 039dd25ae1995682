#pragma once
// CoinTrigger: the coins a dude is worth to the player's car it joins, and
// how they are shown: a "+N" text above the dude that floats up, and a coin
// icon that flies from the dude's place on screen to the race HUD's counter.
// The coins are credited to the race's coin value when the icon lands.
//
// Each dude's coin is credited exactly once, whatever happens on the way:
//   - no pipeline, icon, HUD or counter icon to fly to: credited at once;
//   - the dude gone before its queued flight starts: the queued action
//     credits the amount it holds;
//   - the pipeline destroyed with the flight still queued: credited then;
//   - the dude destroyed mid-flight: credited then, and the icon goes back.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/render/Effects.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

class CoinTrigger : public engine::Behaviour {
public:
    // ---- designer data (runtime: the two sequences) ----
    engine::Ref<engine::TextMesh> collectText;  // the floating "+N" above the dude
    engine::Vector3 offset{0, 1.5f, 0};         // metres the text floats, added to its world position
    engine::Ease ease = engine::Ease::OutQuad;  // of the text's float
    float time = 0.8f;                          // seconds, the text's float
    engine::Sequence feedbackTween;             // runtime
    engine::Ease animationEase = engine::Ease::InQuad;  // of the icon's flight
    int coinPerDude = 0;                        // coins this dude is worth
    float duration = 0.6f;                      // seconds, the icon's flight
    float delay = 0.4f;                         // seconds from the flight's start to the start of the fade
    float fade = 0.f;                           // the icon's opacity at the end of its fade
    float scaleDuration = 0.15f;                // seconds for the icon to grow to full size
    engine::Sequence collectionTween;           // runtime

    // Shows "+coinPerDude" and floats the text by `offset`; the text's object
    // is destroyed when the float ends, so a dude shows it once. Nothing
    // without a text, or while it is already floating.
    void CollectionFeedback();
    // The flying coin from `screenPoint` (window pixels, top-left origin:
    // Camera::WorldToScreenPoint; z is ignored). Credited when it lands, or
    // at once when it cannot fly.
    void CollectCoin(const engine::Vector3& screenPoint);
    // Credits at once: CurrentCoins += coinPerDude. Nothing when this coin is
    // already credited, flying or waiting in the pipeline (it is paid there).
    void CollectCoin();

    // A player's car took this dude: queues the flight (from the dude's screen
    // position when its turn comes) and then the "+N" text on the level's
    // pipeline when coin collection is on and there is one; otherwise
    // credits at once (and, with collection on, shows the text at once).
    void PayForJoin();

    bool Credited() const { return state_ == State::Credited; }
    bool Flying() const { return state_ == State::Flying; }

    void OnDestroy() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("collectText", &CoinTrigger::collectText)
            .Add("offset", &CoinTrigger::offset)
            .Add("ease", &CoinTrigger::ease)
            .Add("time", &CoinTrigger::time)
            .Add("animationEase", &CoinTrigger::animationEase)
            .Add("coinPerDude", &CoinTrigger::coinPerDude)
            .Add("duration", &CoinTrigger::duration)
            .Add("delay", &CoinTrigger::delay)
            .Add("fade", &CoinTrigger::fade)
            .Add("scaleDuration", &CoinTrigger::scaleDuration);
    }

private:
    enum class State { Unpaid, Queued, Flying, Credited };

    // The queued flight's turn / the queue thrown away before it: both hold
    // a handle to the trigger and the amount, never the trigger itself.
    static void RunQueued(const engine::Ref<CoinTrigger>& self, int amount);
    static void DropQueued(const engine::Ref<CoinTrigger>& self, int amount);

    void Credit();
    // The icon has landed (or the flight was cut off): credit, icon back.
    void Land();

    State state_ = State::Unpaid;
    engine::Ref<engine::Image> icon_;      // the icon in flight
    engine::Ref<engine::Behaviour> lender_;  // the pipeline it came from
};

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
