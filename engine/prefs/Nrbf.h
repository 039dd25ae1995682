#pragma once
// MS-NRBF, the .NET Remoting Binary Format: records as the reference
// serialiser writes them, and a strict reader for them.
//
// What is covered: class records whose members are primitives, strings,
// nested classes (value types such as enums written inline, reference types
// written after their owner and pointed to by id), single-dimension arrays of
// primitives and of strings. That is what stored records need; method calls,
// multi-dimension arrays, object-typed members and the like are refused.
//
// Types are never looked up by a name taken from the data: the caller hands
// the reader a fixed TypeTable and the stream must match it member for member.
//
//   engine::nrbf::TypeTable types;
//   types.Add({"My.Game.Wallet", kLibrary, false, {{"value", MemberType::Of(PrimitiveType::Int32)}}});
//   Object w(*types.Find("My.Game.Wallet"));
//   w["value"] = std::int32_t{1};
//   std::vector<std::uint8_t> bytes = Write(w, types);
//   Object back = Read(bytes, types, "My.Game.Wallet");   // throws nrbf::Error on any fault
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// PrimitiveTypeEnumeration of the format. Char, Decimal, TimeSpan and
// DateTime exist in the format but are not carried here.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

bool IsSupported(PrimitiveType type);
std::size_t SizeOf(PrimitiveType type);  // bytes on the wire; 0 for unsupported types
const char* NameOf(PrimitiveType type);  // "Int32", ...

// The declared type of one member.
struct MemberType {
    enum class Kind : std::uint8_t { Primitive, String, Class, PrimitiveArray, StringArray };
    Kind kind = Kind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
    std::string className;                           // Class: a name in the same TypeTable

    static MemberType Of(PrimitiveType p) { return {Kind::Primitive, p, {}}; }
    static MemberType String() { return {Kind::String, PrimitiveType::Int32, {}}; }
    static MemberType Class(std::string name) { return {Kind::Class, PrimitiveType::Int32, std::move(name)}; }
    static MemberType ArrayOf(PrimitiveType p) { return {Kind::PrimitiveArray, p, {}}; }
    static MemberType StringArray() { return {Kind::StringArray, PrimitiveType::Int32, {}}; }

    bool operator==(const MemberType&) const = default;
};

struct Member {
    std::string name;  // as declared, and as stored
    MemberType type;
};

struct ClassSchema {
    std::string name;     // namespace-qualified type name, as stored
    std::string library;  // assembly name the writer stores; empty for a system type
    bool valueType = false;  // enums and structs: written inline, never null
    std::vector<Member> members;  // in declaration order, which is the stream's order

    // An enum: a value type with the single member "value__".
    static ClassSchema Enum(std::string name, std::string library,
                            PrimitiveType underlying = PrimitiveType::Int32);
};

// The fixed set of types a stream may contain. Schemas live as long as the
// table; Objects point at them.
class TypeTable {
public:
    // Throws std::invalid_argument for a duplicate name, an empty name, an
    // unsupported primitive or a repeated member name.
    const ClassSchema& Add(ClassSchema schema);
    const ClassSchema* Find(std::string_view name) const;
    const std::deque<ClassSchema>& All() const { return schemas_; }

private:
    std::deque<ClassSchema> schemas_;  // deque: adding never moves earlier schemas
};

struct Object;
struct Array;

// One member or array item. std::monostate is null (strings, arrays and
// reference-type objects may be null).
using Value = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           std::string, std::shared_ptr<Object>, std::shared_ptr<Array>>;

struct Object {
    const ClassSchema* type = nullptr;
    std::vector<Value> members;  // parallel to type->members

    Object() = default;
    // Primitives start at zero, everything else null.
    explicit Object(const ClassSchema& schema);

    // Throws Error when the type has no such member.
    Value& operator[](std::string_view member);
    const Value& operator[](std::string_view member) const;
};

struct Array {
    bool strings = false;                             // string[] when true
    PrimitiveType element = PrimitiveType::Int32;     // else the primitive element type
    std::vector<Value> items;
};

// Every fault in reading or writing: a message, and for reading the byte offset.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what, std::size_t offset = kNoOffset);
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Bounds on what a stream may make the reader allocate. The defaults are far
// above any stored record and far below anything that would hurt a phone.
struct ReadLimits {
    std::size_t maxBytes = 1 << 20;          // input size
    std::size_t maxRecords = 1 << 14;        // records with an id
    std::size_t maxItems = 1 << 16;          // members and array items, all together
    std::size_t maxDepth = 32;               // nesting of objects inside objects
    std::size_t maxResolvedStringBytes = 4 << 20;  // string bytes after following references
};

// The stream the reference serialiser writes for `root`: header, libraries,
// class records with member names and types, object ids, end record.
// Throws Error when a value does not fit its schema (a wrong variant, a null
// value type, a member class missing from `types`, a string that is not UTF-8).
std::vector<std::uint8_t> Write(const Object& root, const TypeTable& types);

// Reads one stream whose root is a class record. When `expectedRoot` is not
// empty the root must be of that type. Throws Error for anything truncated,
// malformed, unsupported, inconsistent with `types`, cyclic or over `limits`.
Object Read(std::span<const std::uint8_t> bytes, const TypeTable& types, std::string_view expectedRoot = {},
            const ReadLimits& limits = {});

// Member-by-member equality, following nested objects and arrays; floats
// compare by bit pattern so NaN equals itself.
bool DeepEqual(const Value& a, const Value& b);
bool DeepEqual(const Object& a, const Object& b);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace engine::nrbf
