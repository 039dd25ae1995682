#pragma once
// Component: something attached to a game object. Behaviour (Behaviour.h)
// adds the enabled flag and the lifecycle hooks.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Type.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Components report their game object's name and tag.
    const std::string& name() const override;
    void SetName(std::string n) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    const TypeInfo& Type() const { return *type_; }
    bool IsAwake() const { return awoken_; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Id of this component in the file it was loaded from (0 = made in code).
    int FileId() const { return fileId_; }
    void SetFileId(int id) { fileId_ = id; }  // loaders only

    static void Reflect(Fields&) {}

    // Runtime values worth showing in state dumps and inspectors (a car's
    // speed, a state machine's current state). Designer fields are dumped
    // from the Reflect list already; add only runtime state here.
    virtual void ExposeState(Json& /*out*/) const {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    int fileId_ = 0;
};

}  // namespace engine
