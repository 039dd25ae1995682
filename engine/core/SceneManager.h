#pragma once
// SceneManager: loads scenes by name from assets/scenes/<name>.json.
//
// A load reads and checks the whole file at once; a file that fails is
// reported (LoadError text in the log) and nothing changes. A good file is
// applied at the end of the current frame (at once outside a frame):
//   Single   - every loaded scene is unloaded (its objects destroyed, hooks
//              run), except the scene of DontDestroyOnLoad objects; the new
//              scene becomes the active one.
//   Additive - the new scene joins the loaded ones; the active one stays.
// Then the new scene's objects wake (Awake/OnEnable) and sceneLoaded fires.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    // Returns false (and logs the reason) when the scene cannot be loaded.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads from JSON text instead of a file; `name` becomes the scene's name.
    static bool LoadSceneFromJson(const std::string& name, const std::string& json,
                                  LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();  // loaded scenes, without the DontDestroyOnLoad one
    static Scene* GetSceneAt(int index);
    static bool SceneExists(const std::string& name);  // a scene file of that name is present

    static inline const char* kDontDestroyOnLoadSceneName = "DontDestroyOnLoad";

    static inline Event<Scene*, LoadSceneMode> sceneLoaded;
    static inline Event<Scene*> sceneUnloaded;
    static inline Event<Scene*, Scene*> activeSceneChanged;
};

}  // namespace engine
