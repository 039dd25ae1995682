#pragma once
// NSSingleton<T>: a plain (non-engine) object made on first use.
//
//     class GameplayInputPublisher : public NSSingleton<GameplayInputPublisher> { ... };
//     GameplayInputPublisher::I()->...;
//
// I() returns a shared handle: the holder shares ownership with every caller
// that keeps the handle. Dispose() drops the holder's share, so the next I()
// makes a new object, while callers still holding the old one keep a live
// object (it is freed when the last handle goes). Disposing an old object
// after a new one was made leaves the new one registered.
#include <memory>

namespace QuorviLab::Utility::Singleton {

template <typename T>
class NSSingleton {
public:
    virtual ~NSSingleton() = default;

    static std::shared_ptr<T> I() {
        if (!instance) instance = std::shared_ptr<T>(new T());
        return instance;
    }

    // A subclass that overrides Dispose calls this to unregister.
    virtual void Dispose() {
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

private:
    static inline std::shared_ptr<T> instance;
};

}  // namespace QuorviLab::Utility::Singleton
