/*
 * Holds the schema and value side of the format: which types exist, how an object is laid out by
 * its schema, and when two values are equal. TypeTable::Add checks a schema before storing it, an
 * Object then gets one slot per schema member in the same order, and lookup by name walks the two
 * lists together. Objects keep a bare pointer to their schema, so the table must outlive them.
 */
#include "engine/prefs/Nrbf.h"

#include <cstring>
#include <set>

#include "engine/prefs/NrbfDetail.h"

namespace engine::nrbf {

bool IsSupported(PrimitiveType type) { return SizeOf(type) != 0; }

std::size_t SizeOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double: return 8;
        // Zero is what IsSupported tests, so a new type becomes supported as soon as it has a size
        // here.
        default: return 0;
    }
}

const char* NameOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
    }
    return "unknown";
}

ClassSchema ClassSchema::Enum(std::string name, std::string library, PrimitiveType underlying) {
    ClassSchema s;
    s.name = std::move(name);
    s.library = std::move(library);
    s.valueType = true;
    // The underlying type is not checked here; Add refuses the schema if it is unsupported.
    s.members.push_back({"value__", MemberType::Of(underlying)});
    return s;
}

const ClassSchema& TypeTable::Add(ClassSchema schema) {
    if (schema.name.empty()) throw std::invalid_argument("nrbf: a type needs a name");
    if (Find(schema.name)) throw std::invalid_argument("nrbf: type " + schema.name + " is already in the table");
    std::set<std::string> names;
    for (const Member& m : schema.members) {
        if (!names.insert(m.name).second)
            throw std::invalid_argument("nrbf: " + schema.name + " declares member " + m.name + " twice");
        const bool primitive = m.type.kind == MemberType::Kind::Primitive ||
                               m.type.kind == MemberType::Kind::PrimitiveArray;
        if (primitive && !IsSupported(m.type.primitive))
            throw std::invalid_argument("nrbf: " + schema.name + "." + m.name + " has an unsupported primitive type");
        // Only an empty class name is refused. Whether the class is in the table is not checked,
        // so types can be added in any order and can refer to themselves or each other.
        if (m.type.kind == MemberType::Kind::Class && m.type.className.empty())
            throw std::invalid_argument("nrbf: " + schema.name + "." + m.name + " names no class");
    }
    // Storing comes after the checks, so a refused schema leaves the table as it was.
    schemas_.push_back(std::move(schema));
    return schemas_.back();
}

const ClassSchema* TypeTable::Find(std::string_view name) const {
    for (const ClassSchema& s : schemas_)
        if (s.name == name) return &s;
    return nullptr;
}

Object::Object(const ClassSchema& schema) : type(&schema) {
    members.reserve(schema.members.size());
    for (const Member& m : schema.members) {
        // A member of a value type such as an enum also starts null, and the caller must fill it
        // in before Write, which refuses a null value type.
        if (m.type.kind == MemberType::Kind::Primitive)
            members.push_back(detail::ZeroOf(m.type.primitive));
        else
            members.emplace_back();
    }
}

namespace {
template <typename O>
auto& MemberOf(O& o, std::string_view name) {
    if (o.type) {
        // Both sizes bound the loop because members is public and may be shorter than the schema;
        // a name whose slot is missing throws like an unknown one. The template serves the const
        // and non-const operators alike.
        for (std::size_t i = 0; i < o.type->members.size() && i < o.members.size(); ++i)
            if (o.type->members[i].name == name) return o.members[i];
    }
    throw Error("type " + (o.type ? o.type->name : std::string("(none)")) + " has no member " + std::string(name));
}
}  // namespace

Value& Object::operator[](std::string_view member) { return MemberOf(*this, member); }
const Value& Object::operator[](std::string_view member) const { return MemberOf(*this, member); }

Error::Error(const std::string& what, std::size_t offset)
    : std::runtime_error(offset == kNoOffset ? what : what + " (at byte " + std::to_string(offset) + ")"),
      offset_(offset) {}

bool DeepEqual(const Object& a, const Object& b) {
    // Types match by pointer or by name, so objects built from two separate tables can be equal.
    // Two objects without a type also pass this test.
    if (a.type != b.type && !(a.type && b.type && a.type->name == b.type->name)) return false;
    if (a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
        if (!DeepEqual(a.members[i], b.members[i])) return false;
    return true;
}

// The variant alternative must match first, so an int32 1 differs from an int64 1. Comparing bits
// also makes 0.0 differ from -0.0. Nested objects are followed by recursion with no record of
// visits, so the graph must be free of cycles.
bool DeepEqual(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    if (auto* d = std::get_if<double>(&a)) return std::memcmp(d, &std::get<double>(b), sizeof(double)) == 0;
    if (auto* o = std::get_if<std::shared_ptr<Object>>(&a)) {
        const auto& p = std::get<std::shared_ptr<Object>>(b);
        // Null equals only null; past this line both pointers can be dereferenced.
        if (!*o || !p) return !*o && !p;
        return DeepEqual(**o, *p);
    }
    if (auto* arr = std::get_if<std::shared_ptr<Array>>(&a)) {
        const auto& p = std::get<std::shared_ptr<Array>>(b);
        if (!*arr || !p) return !*arr && !p;
        if ((*arr)->strings != p->strings || (*arr)->element != p->element) return false;
        if ((*arr)->items.size() != p->items.size()) return false;
        for (std::size_t i = 0; i < p->items.size(); ++i)
            if (!DeepEqual((*arr)->items[i], p->items[i])) return false;
        return true;
    }
    // What remains is null, bool, integers and strings, where the variant's own comparison is
    // exact.
    return a == b;
}

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end is
        // refused without reading past it.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. E2 82 AC
        // builds 0x2, 0x82, then 0x20AC, which is above 0x800 and passes. C0 80 builds 0, below
        // 0x80, so it is refused as overlong; ED A0 80 builds the surrogate 0xD800.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace engine::nrbf
