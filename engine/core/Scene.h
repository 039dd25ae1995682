#pragma once
// Scene: a set of root objects loaded together from one scene file.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }  // asset path, "" for scenes made in code
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

private:
    friend class World;
    std::string name_;
    std::string path_;
    bool loaded_ = true;
    int handle_ = 0;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
