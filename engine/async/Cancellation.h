#pragma once
// Cancellation: a source that can be cancelled once, and the tokens it hands
// out. A task or routine awaits with a token; when the token is cancelled the
// waiting coroutine ends at that await and its body never runs further.
//
//     engine::CancellationTokenSource cts;
//     DoWorkAsync(cts.Token()).Forget();
//     cts.Cancel();                       // the work ends at its current await
//
// A default-constructed token can never be cancelled. A linked source is
// cancelled as soon as any of its parents is (or when cancelled itself).
// A token that fires when an engine object is destroyed comes from
// engine::GetCancellationTokenOnDestroy (Scheduler.h).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

// Thrown by ThrowIfCancellationRequested; a task whose body lets it escape
// ends as cancelled (not faulted), and a routine ends quietly.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
struct CancelState {
    bool cancelled = false;
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> callbacks;

    // Calls `fn` on cancellation (at once when already cancelled, returning 0).
    uint64_t Register(std::function<void()> fn);
    void Unregister(uint64_t id);
    void Cancel();
};
}  // namespace detail

class CancellationToken {
public:
    CancellationToken() = default;  // never cancelled

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }

    // Runs `fn` when the token is cancelled (at once if it already is).
    // Returns an id for Unregister; 0 when nothing was registered.
    uint64_t Register(std::function<void()> fn) const;
    void Unregister(uint64_t id) const;

    static CancellationToken None() { return {}; }
    static CancellationToken Canceled();  // a token that is already cancelled

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    // Cancels every token of this source; registered callbacks run in order.
    // A second call does nothing.
    void Cancel();

    // A source cancelled when any of `parents` is cancelled, or by its own Cancel().
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> parents);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& parents);

private:
    std::shared_ptr<detail::CancelState> state_;
};

}  // namespace engine
