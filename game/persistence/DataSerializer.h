#pragma once
// Records as text: MS-NRBF bytes, Base64-encoded.
//
// Only serialisable types (RecordTypes.h) can be named: asking for any other
// type does not compile, where the original quietly stored an empty string.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/Base64.h"
#include "engine/prefs/Nrbf.h"
#include "game/persistence/RecordTypes.h"

namespace Quorvi::SDK::Systems {

// Stored record text that cannot be read back as the type asked for:
// invalid Base64, a truncated or foreign stream, a record of another type.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataSerializer {
public:
    template <Serializable T>
    static std::string Serialize(const T& obj) {
        const engine::nrbf::ClassSchema& schema = SchemaOf<T>();
        engine::nrbf::Object object(schema);
        RecordTraits<T>::ToObject(obj, object);
        try {
            return engine::base64::Encode(engine::nrbf::Write(object, RecordTypes()));
        } catch (const engine::nrbf::Error& e) {
            throw RecordError(std::string("cannot serialise ") + RecordTraits<T>::TypeName + ": " + e.what());
        }
    }

    // Empty text gives the default of T for an enum (its member 0). A record
    // has no such default, so empty text is an error for it, as any other
    // unreadable text is.
    template <Serializable T>
    static T Deserialize(std::string_view serializedData) {
        if (serializedData.empty()) {
            if constexpr (std::is_enum_v<T>) return T{};
            throw RecordError(std::string("no stored data for ") + RecordTraits<T>::TypeName);
        }
        auto bytes = engine::base64::Decode(serializedData);
        if (!bytes) throw RecordError(std::string("stored ") + RecordTraits<T>::TypeName + " is not valid Base64");
        try {
            SchemaOf<T>();
            return RecordTraits<T>::FromObject(engine::nrbf::Read(*bytes, RecordTypes(), RecordTraits<T>::TypeName));
        } catch (const engine::nrbf::Error& e) {
            throw RecordError(std::string("cannot read stored ") + RecordTraits<T>::TypeName + ": " + e.what());
        }
    }

private:
    template <Serializable T>
    static const engine::nrbf::ClassSchema& SchemaOf() {
        const engine::nrbf::ClassSchema* schema = RecordTypes().Find(RecordTraits<T>::TypeName);
        if (!schema)
            throw std::logic_error(std::string("record type ") + RecordTraits<T>::TypeName +
                                   " has traits but is missing from RecordTypes(); add its schema there");
        return *schema;
    }
};

}  // namespace Quorvi::SDK::Systems
