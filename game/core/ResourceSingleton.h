#pragma once
// ResourceSingleton<T>: a data asset loaded once by the name of its type.
//
//     class Tuning : public ResourceSingleton<Tuning> { ... };   // registered as a data asset type
//     Tuning::I()->...;   // loads "Singletones/Tuning.json" on first use
//
// The file is looked up under the assets folder as "Singletones/" + the short
// type name + ".json". A missing file leaves the instance absent and calls
// nothing (I() tries again next time); a file that exists but is bad is
// reported by the asset loader. Each successful Load() calls
// OnInstanceLoaded() on the asset. Loaded assets belong to the world, so the
// instance reads as absent once the world that loaded it is gone.
//
// LoadAsync() does the same a frame later, as a task that completes once the
// asset is stored; an exception from the load (or from OnInstanceLoaded)
// faults the task and reaches whoever awaits it.
#include <string>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"  // Assets.h needs it complete
#include "engine/core/Object.h"
#include "engine/reflect/Assets.h"
#include "game/core/TypeName.h"

namespace QuorviLab::Utility::Singleton {

template <typename T>
class ResourceSingleton : public engine::Asset {
public:
    // Where the assets sit in the source tree, for tools.
    static constexpr const char* AssetPath = "Assets/Resources/Singletones";

    static T* I() {
        if (!m_Instance) Load();
        return m_Instance.Get();
    }

    static void Load() {
        const std::string path = "Singletones/" + ShortTypeName<T>() + ".json";
        T* loaded = engine::Assets::Exists(path) ? engine::Assets::Load<T>(path) : nullptr;
        m_Instance = loaded;
        if (loaded) static_cast<ResourceSingleton<T>*>(loaded)->OnInstanceLoaded();
    }

    static engine::Task<> LoadAsync() {
        co_await engine::NextFrame();
        Load();
    }

protected:
    virtual void OnInstanceLoaded() {}

private:
    static inline engine::Ref<T> m_Instance;
};

}  // namespace QuorviLab::Utility::Singleton
