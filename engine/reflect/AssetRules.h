#pragma once
// Rules designer data must keep beyond loading, checked by `trundle check-assets`.
//
// A file can load cleanly and still be wrong for the game: a list whose
// length means something, a reference to a component that cannot do its job.
// A type that knows such a rule registers it once, beside its own type
// registration:
//
//     engine::AssetRules::Add<PusherPoint>(&PusherPoint::CheckDesignerData);
//
// The rule gets each built instance (asleep: nothing has woken) and reports
// every fault with the field it is about; the checker adds the file, the
// object and the component, as load errors do:
//
//     prefabs/Car.json: object "Car/Pushers/Point3" (id 73), component PusherPoint, field "animationPoints": ...
//
// Data assets (a clip, a catalogue) register rules the same way; the checker
// gives them each loaded asset file and names the file and the field:
//
//     anim/Hammer.json, field "events[0].method": no component type has a method "HammerLeftHit"
//
// The game runs without the rules; only the checker calls them.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

// One fault a rule found in a component's designer data.
struct AssetFault {
    std::string field;  // the field it is about ("" for the component as a whole)
    std::string what;   // what is wrong, in the designer's words
};
using AssetFaults = std::vector<AssetFault>;

class AssetRules {
public:
    // Rules apply to components (or data assets) of exactly type T. Adding
    // the same rule again (a registration run twice) changes nothing.
    template <typename T>
    static void Add(void (*rule)(const T&, AssetFaults&)) {
        AddRule(typeid(T), reinterpret_cast<const void*>(rule),
                [rule](const Object& o, AssetFaults& out) { rule(static_cast<const T&>(o), out); });
    }

    // Every fault of every rule on the components of these hierarchies (and
    // their children, inactive ones too), one message each, naming `file`,
    // the object by its path from its root and its id in the file (none for
    // the insides of a prefab instance), the component and the field.
    static std::vector<std::string> Check(const std::vector<GameObject*>& roots, const std::string& file);
    // Every fault of the rules on one loaded data asset, naming `file` and the field.
    static std::vector<std::string> CheckAsset(const Object& asset, const std::string& file);

private:
    using Rule = std::function<void(const Object&, AssetFaults&)>;
    static void AddRule(std::type_index type, const void* key, Rule rule);
};

}  // namespace engine
