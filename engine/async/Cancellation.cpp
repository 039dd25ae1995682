/*
 * Keeps one cancelled flag and one callback list in a CancelState shared by a source and its
 * tokens. Register adds a callback, Cancel sets the flag and runs the list once, and a linked
 * source is cancelled by callbacks placed on its parents. A token without state registers nothing
 * and returns id 0.
 */
#include "engine/async/Cancellation.h"

#include "engine/core/World.h"

namespace engine {
namespace detail {

uint64_t CancelState::Register(std::function<void()> fn) {
    if (cancelled) {
        // Nothing is left to wait for, so fn runs inside this call; 0 is free as a marker because
        // nextId starts at 1.
        fn();
        return 0;
    }
    uint64_t id = nextId++;
    callbacks.emplace_back(id, std::move(fn));
    return id;
}

void CancelState::Unregister(uint64_t id) {
    if (id == 0) return;
    for (size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i].first == id) {
            callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CancelState::Cancel() {
    if (cancelled) return;
    // Set before the callbacks run, so one that registers another has it called at once, and a
    // nested Cancel returns.
    cancelled = true;
    // Callbacks may register or unregister others; walk a list of our own.
    auto list = std::move(callbacks);
    callbacks.clear();
    for (auto& [id, fn] : list) {
        (void)id;
        if (World* w = World::Current())
            w->Invoke(nullptr, "cancellation callback", fn);
        else
            fn();
    }
}

}  // namespace detail

uint64_t CancellationToken::Register(std::function<void()> fn) const {
    if (!state_) return 0;
    return state_->Register(std::move(fn));
}

void CancellationToken::Unregister(uint64_t id) const {
    if (state_) state_->Unregister(id);
}

CancellationToken CancellationToken::Canceled() {
    auto s = std::make_shared<detail::CancelState>();
    s->cancelled = true;
    return CancellationToken(std::move(s));
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

void CancellationTokenSource::Cancel() {
    auto keep = state_;  // a callback may drop the last copy of this source
    keep->Cancel();
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> parents) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(parents));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& parents) {
    CancellationTokenSource linked;
    // Held weakly, so a long-lived parent does not keep the state of a dropped linked source
    // alive.
    std::weak_ptr<detail::CancelState> weak = linked.state_;
    for (const auto& p : parents) {
        p.Register([weak] {
            if (auto s = weak.lock()) s->Cancel();
        });
        // A parent that was already cancelled has just cancelled the linked source inside
        // Register, so the rest need no callback.
        if (linked.state_->cancelled) break;
    }
    return linked;
}

}  // namespace engine
