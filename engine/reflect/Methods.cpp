/*
 * Finds a method by name in a component type's list and calls it, on one component or on the live
 * components of a game object. Both routes end in one helper, which goes through the current world
 * if there is one and otherwise catches and logs exceptions itself. Sending to an object collects
 * the receivers first and calls them in a second pass, since a call can change the component list.
 */
#include "engine/reflect/Methods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

void Call(Component* c, const MethodInfo& m) {
    auto call = [&] { m.invoke(c); };
    if (World* w = World::Current()) {
        w->Invoke(c, m.name.c_str(), call);
        return;
    }
    // Without a world nothing runs hooks; log as the loop would.
    try {
        call();
    } catch (const std::exception& e) {
        Log::ErrorF("Exception in {} of \"{}\" ({}): {}", m.name, c->name(), c->Type().name, e.what());
    } catch (...) {
        Log::ErrorF("Exception in {} of \"{}\" ({}): unknown exception", m.name, c->name(), c->Type().name);
    }
}

// A component that is not a Behaviour has no enabled state to test, so its object's state decides;
// without an object it is not live.
bool Live(const Component* c) {
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}

struct Receiver {
    Ref<Component> component;
    const MethodInfo* method;
};

}  // namespace

const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name) { return type.fields.FindMethod(name); }

bool InvokeMethod(Component* c, std::string_view method) {
    if (!c) return false;
    const MethodInfo* m = FindMethod(c->Type(), method);
    if (!m) return false;
    Call(c, *m);
    return true;
}

bool SendMessage(GameObject* target, std::string_view method) {
    if (!target) return false;
    // Chosen first, called after: a call may add, destroy or switch off
    // components. Most objects have one receiver, so a few are kept inline.
    constexpr size_t kInline = 8;
    Receiver inlineReceivers[kInline];
    std::vector<Receiver> more;
    size_t count = 0;
    bool found = false;
    for (Component* c : target->components()) {
        const MethodInfo* m = FindMethod(c->Type(), method);
        if (!m) continue;
        found = true;
        if (!Live(c)) continue;
        // With ten receivers, 0 to 7 go inline and 8 and 9 become more[0] and more[1]; the second
        // loop maps them back.
        if (count < kInline)
            inlineReceivers[count] = {c, m};
        else
            more.push_back({c, m});
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        const Receiver& r = i < kInline ? inlineReceivers[i] : more[i - kInline];
        Component* c = r.component.Get();
        // Tested again because an earlier call may have destroyed this component or switched it
        // off.
        if (c && Live(c)) Call(c, *r.method);
    }
    return found;
}

std::vector<const TypeInfo*> ComponentTypesWithMethod(std::string_view method) {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : TypeRegistry::AllTypes())
        if (t->createComponent && t->fields.FindMethod(method)) out.push_back(t);
    return out;
}

}  // namespace engine
