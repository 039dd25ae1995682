// The writer follows the reference serialiser's order of events, because the
// ids it hands out depend on it:
//  - one counter numbers objects, strings and libraries, starting at 1 with
//    the root; the header names the root and no header object (-1);
//  - before a class record, the libraries of its own type and of each member
//    of class type are written (in member order) if not written yet;
//  - the first record of a type carries member names and types; later ones
//    of the same type are ClassWithId records pointing at that first record;
//  - member values follow in declaration order: primitives raw, strings as
//    string records with a fresh id, null as ObjectNull, value types (enums,
//    structs) inline under the negative of the next free id (which does not
//    use it up), reference types and arrays as a reference to a fresh id;
//  - referenced objects and arrays follow the root in the order their ids
//    were handed out; runs of null array items are folded.
// Strings are not shared: the same text in two members is written twice.
// Objects and arrays must form a tree: one held twice (or in a cycle) is an
// error rather than a stream that would never end.
#include <deque>
#include <map>
#include <unordered_set>

#include "engine/prefs/Nrbf.h"
#include "engine/prefs/NrbfDetail.h"

namespace engine::nrbf {
namespace {

using namespace detail;

constexpr std::size_t kMaxWriteDepth = 64;

class Writer {
public:
    explicit Writer(const TypeTable& types) : types_(types) {}

    std::vector<std::uint8_t> Run(const Object& root) {
        if (!root.type) throw Error("nrbf: the root object has no type");
        const std::int32_t rootId = nextId_++;
        U8(kSerializedStreamHeader);
        I32(rootId);
        I32(-1);  // no header object
        I32(1);   // major version
        I32(0);   // minor version
        written_.insert(&root);
        queue_.push_back({rootId, &root, nullptr});
        while (!queue_.empty()) {
            Pending p = queue_.front();
            queue_.pop_front();
            if (p.object) {
                EnsureLibrary(*p.object->type);
                WriteClass(p.id, *p.object, 0);
            } else {
                WriteArray(p.id, *p.array);
            }
        }
        U8(kMessageEnd);
        return std::move(out_);
    }

private:
    struct Pending {
        std::int32_t id;
        const Object* object;
        const Array* array;
    };

    void U8(std::uint8_t v) { out_.push_back(v); }
    void Bits(std::uint64_t v, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { Bits(static_cast<std::uint32_t>(v), 4); }
    void String(const std::string& s, const std::string& where) {
        if (s.size() > 0x7FFFFFFF) throw Error("nrbf: " + where + " is too long to write");
        if (!IsValidUtf8(s)) throw Error("nrbf: " + where + " is not valid UTF-8");
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    void Once(const void* p, const std::string& where) {
        if (!written_.insert(p).second) throw Error("nrbf: " + where + " holds an object that is already in the stream");
    }

    std::int32_t NewId() {
        if (nextId_ == 0x7FFFFFFF) throw Error("nrbf: too many objects");
        return nextId_++;
    }

    const ClassSchema& ClassOf(const Member& m, const ClassSchema& owner) {
        const ClassSchema* s = types_.Find(m.type.className);
        if (!s) throw Error("nrbf: " + owner.name + "." + m.name + " names type " + m.type.className + ", which is not in the table");
        return *s;
    }

    std::int32_t EnsureLibrary(const ClassSchema& schema) {
        if (schema.library.empty()) return 0;
        auto it = libraries_.find(schema.library);
        if (it != libraries_.end()) return it->second;
        const std::int32_t id = NewId();
        libraries_.emplace(schema.library, id);
        U8(kBinaryLibrary);
        I32(id);
        String(schema.library, "library name of " + schema.name);
        return id;
    }

    void WriteClass(std::int32_t id, const Object& obj, std::size_t depth) {
        if (depth > kMaxWriteDepth) throw Error("nrbf: objects are nested too deeply");
        const ClassSchema& schema = *obj.type;
        if (obj.members.size() != schema.members.size())
            throw Error("nrbf: an object of " + schema.name + " has the wrong number of members");
        for (const Member& m : schema.members)
            if (m.type.kind == MemberType::Kind::Class) EnsureLibrary(ClassOf(m, schema));

        auto meta = metadata_.find(schema.name);
        if (meta != metadata_.end()) {
            U8(kClassWithId);
            I32(id);
            I32(meta->second);
        } else {
            metadata_.emplace(schema.name, id);
            U8(schema.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
            I32(id);
            String(schema.name, "type name");
            I32(static_cast<std::int32_t>(schema.members.size()));
            for (const Member& m : schema.members) String(m.name, "member name of " + schema.name);
            for (const Member& m : schema.members) U8(BinaryTypeOf(m, schema));
            for (const Member& m : schema.members) {
                switch (m.type.kind) {
                    case MemberType::Kind::Primitive:
                    case MemberType::Kind::PrimitiveArray: U8(static_cast<std::uint8_t>(m.type.primitive)); break;
                    case MemberType::Kind::Class: {
                        const ClassSchema& c = ClassOf(m, schema);
                        String(c.name, "type name");
                        if (!c.library.empty()) I32(libraries_.at(c.library));
                        break;
                    }
                    default: break;
                }
            }
            if (!schema.library.empty()) I32(libraries_.at(schema.library));
        }
        for (std::size_t i = 0; i < schema.members.size(); ++i)
            WriteMember(schema, schema.members[i], obj.members[i], depth);
    }

    std::uint8_t BinaryTypeOf(const Member& m, const ClassSchema& owner) {
        switch (m.type.kind) {
            case MemberType::Kind::Primitive: return kPrimitive;
            case MemberType::Kind::String: return kString;
            case MemberType::Kind::Class: return ClassOf(m, owner).library.empty() ? kSystemClass : kClass;
            case MemberType::Kind::PrimitiveArray: return kPrimitiveArray;
            case MemberType::Kind::StringArray: return kStringArray;
        }
        return kPrimitive;
    }

    void WriteMember(const ClassSchema& owner, const Member& m, const Value& v, std::size_t depth) {
        const std::string where = owner.name + "." + m.name;
        const bool isNull = std::holds_alternative<std::monostate>(v);
        switch (m.type.kind) {
            case MemberType::Kind::Primitive:
                if (!Holds(v, m.type.primitive))
                    throw Error("nrbf: " + where + " must hold a " + NameOf(m.type.primitive));
                Bits(BitsOf(v), SizeOf(m.type.primitive));
                return;
            case MemberType::Kind::String:
                if (isNull) return U8(kObjectNull);
                if (!std::holds_alternative<std::string>(v)) throw Error("nrbf: " + where + " must hold a string");
                U8(kBinaryObjectString);
                I32(NewId());
                String(std::get<std::string>(v), where);
                return;
            case MemberType::Kind::Class: {
                const ClassSchema& c = ClassOf(m, owner);
                auto* obj = std::get_if<std::shared_ptr<Object>>(&v);
                if (isNull || (obj && !*obj)) {
                    if (c.valueType) throw Error("nrbf: " + where + " is a value type and cannot be null");
                    return U8(kObjectNull);
                }
                if (!obj) throw Error("nrbf: " + where + " must hold an object of " + c.name);
                if (!(*obj)->type || (*obj)->type->name != c.name)
                    throw Error("nrbf: " + where + " must hold an object of " + c.name);
                if (c.valueType) {
                    WriteClass(-nextId_, **obj, depth + 1);
                } else {
                    Once(obj->get(), where);
                    const std::int32_t id = NewId();
                    queue_.push_back({id, obj->get(), nullptr});
                    U8(kMemberReference);
                    I32(id);
                }
                return;
            }
            case MemberType::Kind::PrimitiveArray:
            case MemberType::Kind::StringArray: {
                auto* arr = std::get_if<std::shared_ptr<Array>>(&v);
                if (isNull || (arr && !*arr)) return U8(kObjectNull);
                const bool strings = m.type.kind == MemberType::Kind::StringArray;
                if (!arr || (*arr)->strings != strings || (!strings && (*arr)->element != m.type.primitive))
                    throw Error("nrbf: " + where + " holds the wrong kind of array");
                Once(arr->get(), where);
                const std::int32_t id = NewId();
                queue_.push_back({id, nullptr, arr->get()});
                U8(kMemberReference);
                I32(id);
                return;
            }
        }
    }

    void WriteArray(std::int32_t id, const Array& a) {
        if (a.items.size() > 0x7FFFFFFF) throw Error("nrbf: array too long to write");
        const auto length = static_cast<std::int32_t>(a.items.size());
        if (!a.strings) {
            if (!IsSupported(a.element)) throw Error("nrbf: array of an unsupported primitive type");
            U8(kArraySinglePrimitive);
            I32(id);
            I32(length);
            U8(static_cast<std::uint8_t>(a.element));
            for (const Value& item : a.items) {
                if (!Holds(item, a.element)) throw Error(std::string("nrbf: array item must be a ") + NameOf(a.element));
                Bits(BitsOf(item), SizeOf(a.element));
            }
            return;
        }
        U8(kArraySingleString);
        I32(id);
        I32(length);
        std::int32_t nulls = 0;
        auto flushNulls = [&] {
            if (nulls == 1) {
                U8(kObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                U8(kObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                U8(kObjectNullMultiple);
                I32(nulls);
            }
            nulls = 0;
        };
        for (const Value& item : a.items) {
            if (std::holds_alternative<std::monostate>(item)) {
                ++nulls;
                continue;
            }
            if (!std::holds_alternative<std::string>(item)) throw Error("nrbf: string array item must be a string or null");
            flushNulls();
            U8(kBinaryObjectString);
            I32(NewId());
            String(std::get<std::string>(item), "string array item");
        }
        flushNulls();
    }

    const TypeTable& types_;
    std::vector<std::uint8_t> out_;
    std::int32_t nextId_ = 1;
    std::map<std::string, std::int32_t> libraries_;
    std::map<std::string, std::int32_t> metadata_;
    std::deque<Pending> queue_;
    std::unordered_set<const void*> written_;
};

}  // namespace

std::vector<std::uint8_t> Write(const Object& root, const TypeTable& types) { return Writer(types).Run(root); }

}  // namespace engine::nrbf
