#include "game/crowd/EffectPipeline.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/screens/HUD.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle::ProjectSpecific {

namespace {

constexpr size_t kInitialSlots = 64;  // a gate's burst of joins fits without growing

engine::Transform* HudContainer() {
    auto* ui = QuorviLab::UIBuilder::Core::UIManager::I();
    HUD* hud = ui ? ui->GetWindow<HUD>() : nullptr;
    engine::Canvas* canvas = hud ? hud->Canvas() : nullptr;
    return canvas ? canvas->transform() : nullptr;
}

}  // namespace

void EffectPipeline::Awake() {
    if (pipeline.empty()) pipeline.resize(kInitialSlots);
    lent_.reserve(static_cast<size_t>(std::max(poolSize, 0)));
    EnsurePool(false);
}

void EffectPipeline::Start() { EnsurePool(true); }

void EffectPipeline::EnsurePool(bool lastChance) {
    if (coinPool) return;
    engine::Image* icon = coinTemplate.Get();
    if (!icon) {
        if (lastChance && !warnedTemplate_) {
            warnedTemplate_ = true;
            engine::Log::Error("EffectPipeline on \"" + gameObject()->name() +
                               "\": no coin template; coins are credited without an icon");
        }
        return;
    }
    engine::Transform* parent = HudContainer();
    if (!parent) {
        if (!lastChance) return;  // the UI manager may not be up yet
        engine::Log::Warning("EffectPipeline on \"" + gameObject()->name() +
                             "\": no HUD canvas; the coin icons are kept under this object");
        parent = transform();
    }
    coinPool = std::make_unique<QuorviLab::Pool::Pool<engine::Image>>(icon, std::max(poolSize, 0), parent);
}

void EffectPipeline::Push(Entry e) {
    if (count_ == pipeline.size()) {
        // Full: unroll into a ring twice the size, oldest first.
        std::vector<Entry> bigger(std::max<size_t>(kInitialSlots, pipeline.size() * 2));
        for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(pipeline[(head_ + i) % pipeline.size()]);
        pipeline.swap(bigger);
        head_ = 0;
    }
    pipeline[(head_ + count_) % pipeline.size()] = std::move(e);
    ++count_;
}

EffectPipeline::Entry EffectPipeline::Pop() {
    Entry e = std::move(pipeline[head_]);
    pipeline[head_] = Entry{};
    head_ = (head_ + 1) % pipeline.size();
    --count_;
    return e;
}

void EffectPipeline::Add(Action action, Action dropped) { Push(Entry{std::move(action), std::move(dropped)}); }

void EffectPipeline::Update() {
    const int perFrame = std::max(effectsPerFrame, 1);
    for (int i = 0; i < perFrame && count_ > 0; ++i) {
        Entry e = Pop();  // off the ring first: the action may queue more
        if (e.action) e.action();
    }
}

void EffectPipeline::OnDestroy() {
    // Queued actions never run; what they owe is settled instead.
    while (count_ > 0) {
        Entry e = Pop();
        if (e.dropped) e.dropped();
    }
    // Lent icons come home, so none is left on screen mid-flight.
    std::vector<engine::Ref<engine::Image>> lent;
    lent.swap(lent_);
    for (const auto& r : lent)
        if (coinPool) coinPool->Release(r.Get());
}

engine::Image* EffectPipeline::GetCoin() {
    EnsurePool(true);
    if (!coinPool) return nullptr;
    engine::Image* icon = coinPool->Get(true);
    if (!icon) return nullptr;
    // A returned icon still has the scale and opacity its last flight left:
    // it starts each flight as the template does.
    if (const engine::Image* t = coinTemplate.Get()) {
        icon->transform()->SetLocalScale(t->transform()->localScale());
        icon->color = t->color;
    }
    std::erase_if(lent_, [](const engine::Ref<engine::Image>& r) { return !r; });
    lent_.emplace_back(icon);
    return icon;
}

void EffectPipeline::ReleaseCoin(engine::Image* image) {
    if (!image) return;
    auto it = std::find_if(lent_.begin(), lent_.end(), [image](const engine::Ref<engine::Image>& r) { return r.Get() == image; });
    if (it != lent_.end()) lent_.erase(it);
    if (coinPool) coinPool->Release(image);
}

size_t EffectPipeline::UsedCoins() const {
    return static_cast<size_t>(std::count_if(lent_.begin(), lent_.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

void EffectPipeline::ExposeState(engine::Json& out) const {
    out["effectsPerFrame"] = effectsPerFrame;
    out["pipeline"] = QueueLength();
    out["coinPool"] = {{"free", FreeCoins()}, {"used", UsedCoins()}};
}

}  // namespace Quorvi::Trundle::ProjectSpecific
