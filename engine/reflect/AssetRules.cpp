/*
 * Keeps one table of rules, keyed by exact type, and runs them over loaded objects. Registration
 * fills the table; Check walks hierarchies and looks up each component's type, while CheckAsset
 * looks up a single object. Rules report only a field and a text, and the code here adds where the
 * fault was found.
 */
#include "engine/reflect/AssetRules.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Type.h"

namespace engine {

namespace {

// A std::function cannot be compared with another, so the address of the rule's function is kept
// beside it as its identity.
struct Entry {
    const void* key;  // the rule's function, to keep it once
    std::function<void(const Object&, AssetFaults&)> rule;
};

// Built on first call, so rules can be added during static initialization, whatever order the
// source files are initialized in.
std::unordered_multimap<std::type_index, Entry>& Rules() {
    static std::unordered_multimap<std::type_index, Entry> rules;
    return rules;
}

void CheckObject(GameObject* g, const std::string& path, const std::string& file, std::vector<std::string>& out) {
    for (Component* c : g->components()) {
        auto [from, to] = Rules().equal_range(c->Type().id);
        for (auto it = from; it != to; ++it) {
            AssetFaults faults;
            it->second.rule(*c, faults);
            for (const AssetFault& f : faults) {
                // Objects copied from a prefab into a scene have no id of the scene's own.
                std::string object = "\"" + path + "\"";
                if (g->FileId() != 0) object += " (id " + std::to_string(g->FileId()) + ")";
                LoadLocation at{file, object, c->Type().name, f.field};
                out.push_back(at.Where() + ": " + f.what);
            }
        }
    }
    // The path grows by one name per level: Point3 under Pushers under Car becomes
    // Car/Pushers/Point3.
    for (Transform* child : g->transform()->children())
        CheckObject(child->gameObject(), path + "/" + child->gameObject()->name(), file, out);
}

}  // namespace

void AssetRules::AddRule(std::type_index type, const void* key, Rule rule) {
    auto [from, to] = Rules().equal_range(type);
    for (auto it = from; it != to; ++it)
        if (it->second.key == key) return;
    Rules().emplace(type, Entry{key, std::move(rule)});
}

std::vector<std::string> AssetRules::Check(const std::vector<GameObject*>& roots, const std::string& file) {
    std::vector<std::string> out;
    if (Rules().empty()) return out;
    for (GameObject* root : roots)
        if (root) CheckObject(root, root->name(), file, out);
    return out;
}

std::vector<std::string> AssetRules::CheckAsset(const Object& asset, const std::string& file) {
    std::vector<std::string> out;
    // typeid on the reference gives the object's dynamic type, so rules added for a base class are
    // not found.
    auto [from, to] = Rules().equal_range(std::type_index(typeid(asset)));
    for (auto it = from; it != to; ++it) {
        AssetFaults faults;
        it->second.rule(asset, faults);
        for (const AssetFault& f : faults) out.push_back(LoadLocation{file, "", "", f.field}.Where() + ": " + f.what);
    }
    return out;
}

}  // namespace engine
