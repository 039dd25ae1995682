#pragma once
// The fixed table of every type the game stores as a record, and the traits
// that turn a C++ record into a stream object and back.
//
// A stored type T is "serialisable" when RecordTraits<T> is specialised with
//   static constexpr const char* TypeName;             // namespace-qualified, as stored
//   static void ToObject(const T&, engine::nrbf::Object&);
//   static T FromObject(const engine::nrbf::Object&);
// and its schema is in RecordTypes(). Readers look types up only here,
// never by a name found in stored data.
#include <type_traits>

#include "engine/prefs/Nrbf.h"

namespace Quorvi::SDK::Systems {

// The assembly name records carry. The reader does not compare it, so
// records written under another name still load.
inline constexpr const char* kRecordLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

const engine::nrbf::TypeTable& RecordTypes();

template <typename T>
struct RecordTraits;

template <typename T>
concept Serializable = requires(const T& value, engine::nrbf::Object& object) {
    { RecordTraits<T>::TypeName } -> std::convertible_to<const char*>;
    RecordTraits<T>::ToObject(value, object);
    { RecordTraits<T>::FromObject(object) } -> std::same_as<T>;
};

// Traits of an enum stored on its own: a value type whose only member
// "value__" holds the underlying integer.
template <typename E>
struct EnumRecordTraits {
    static void ToObject(const E& value, engine::nrbf::Object& object) {
        object["value__"] = static_cast<std::int32_t>(value);
    }
    static E FromObject(const engine::nrbf::Object& object) {
        return static_cast<E>(std::get<std::int32_t>(object["value__"]));
    }
};

}  // namespace Quorvi::SDK::Systems
