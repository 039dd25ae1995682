#pragma once
// Calling components' methods by name: what a clip event or any other
// designer binding does with the name it holds.
//
// A type lists the parameterless methods designer data may call in its
// Reflect function, beside its fields:
//
//     static void Reflect(engine::Fields& f) {
//         Behaviour::Reflect(f);
//         f.Add("height", &MoveUpDown::height).Method("Play", &MoveUpDown::Play);
//     }
//
// A method that throws is treated as a hook that throws: the exception is
// logged as an error ("Exception in Play of \"Door\" (MoveUpDown): ...") and
// the caller goes on.
#include <string_view>
#include <vector>

#include "engine/reflect/Type.h"

namespace engine {

class Component;
class GameObject;

// The method `name` in a type's list (its own or one a base listed); null when none.
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name);

// Calls `method` on `c` when its type lists it, enabled or not. Returns
// whether the type has the method (true also when the call threw).
bool InvokeMethod(Component* c, std::string_view method);

// Calls `method` on every component of `target` that lists it and is enabled
// and active, in component order, as a message sent to the object. The
// receivers are chosen before the first call: a component added by a call
// waits for the next message, one destroyed or disabled by an earlier call
// is skipped. Returns whether any component of the object has the method
// (disabled ones count), so a caller can tell a misspelt name from a
// receiver that is switched off.
bool SendMessage(GameObject* target, std::string_view method);

// The registered component types that list a method of this name, in name
// order (the asset checker asks whether a clip event can ever be heard).
std::vector<const TypeInfo*> ComponentTypesWithMethod(std::string_view method);

}  // namespace engine
