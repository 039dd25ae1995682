/*
 * Converts in both directions with two recursive walks. Going out, ObjectJson and ValueJson call
 * each other and are steered by the alternative each Value holds. Coming in, ObjectFrom and
 * MemberFrom call each other and are steered by the schema, so the JSON is checked against
 * declared types and never decides them. The inward walk carries a path such as Type.member[2] for
 * error messages, and both carry a depth that bounds the recursion.
 */
#include "engine/prefs/NrbfJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/prefs/NrbfDetail.h"

namespace engine::nrbf {
namespace {

using Json = nlohmann::ordered_json;
// Bounds recursion in both directions. The root is depth 0, so an object at depth 64 still passes
// and one at 65 is refused.
constexpr std::size_t kMaxJsonDepth = 64;

template <typename F>
Json FloatJson(F v) {
    // These must be caught before the text conversion, since JSON has no number for them.
    // DoubleFrom accepts the same three strings on the way back.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Shortest decimal text for the value in its own precision, read back as
    // a double: 0.2f prints as 0.2, not 0.20000000298023224.
    char buf[64];
    // The template keeps F as float or double, so to_chars picks the shortest text for that
    // precision. Such text is at most a few dozen characters, which leaves room in buf for the
    // terminator that strtod needs.
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

Json ValueJson(const Value& v, std::size_t depth);

Json ObjectJson(const Object& o, std::size_t depth) {
    if (depth > kMaxJsonDepth) throw Error("nrbf: objects nested too deeply for JSON");
    Json j = Json::object();
    // Stops at the shorter of the two lists, and an object without a type gives an empty JSON
    // object.
    for (std::size_t i = 0; i < o.members.size() && o.type && i < o.type->members.size(); ++i)
        j[o.type->members[i].name] = ValueJson(o.members[i], depth + 1);
    return j;
}

Json ValueJson(const Value& v, std::size_t depth) {
    return std::visit(
        [depth](const auto& x) -> Json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<X, float> || std::is_same_v<X, double>) {
                return FloatJson(x);
            } else if constexpr (std::is_same_v<X, std::int8_t> || std::is_same_v<X, std::int16_t>) {
                return static_cast<std::int64_t>(x);
            } else if constexpr (std::is_same_v<X, std::uint8_t> || std::is_same_v<X, std::uint16_t>) {
                return static_cast<std::uint64_t>(x);
            } else if constexpr (std::is_same_v<X, std::shared_ptr<Object>>) {
                // The depth is passed on unchanged because the caller has already added one for
                // this value.
                return x ? ObjectJson(*x, depth) : Json(nullptr);
            } else if constexpr (std::is_same_v<X, std::shared_ptr<Array>>) {
                if (!x) return nullptr;
                Json a = Json::array();
                for (const Value& item : x->items) a.push_back(ValueJson(item, depth + 1));
                return a;
            } else {
                return x;
            }
        },
        v);
}

// The noreturn mark lets functions that return a value end in a call to this without a return
// statement after it.
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
    throw Error("nrbf: " + where + " " + what);
}

template <typename I>
Value IntegerFrom(const Json& j, const std::string& where) {
    // A whole number past the 64-bit range reaches us as a float; it is out
    // of range, not a fraction.
    if (j.is_number_float()) {
        // 1e20 is whole and is reported as out of range here, while 1.5 falls through to the
        // message at the end.
        const double d = j.get<double>();
        if (std::isfinite(d) && d == std::floor(d)) Bad(where, "is out of range");
    }
    // Has to come before the is_number_integer test, which is also true for unsigned numbers. For
    // a Byte, 300 exceeds 255 and is refused; 255 passes.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Bad(where, "is out of range");
        return static_cast<I>(u);
    }
    if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) Bad(where, "is out of range");
        } else {
            // The sign is tested before the cast, because -1 cast to unsigned would be 2^64 - 1
            // and pass as a UInt64.
            if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<I>::max()) Bad(where, "is out of range");
        }
        return static_cast<I>(s);
    }
    Bad(where, "must be a whole number");
}

double DoubleFrom(const Json& j, const std::string& where) {
    if (j.is_number()) {
        // The parser turns a number too large for a double (1e309) into an
        // infinity; infinities are written as the string "Infinity" instead.
        const double d = j.get<double>();
        if (!std::isfinite(d)) Bad(where, "is out of range");
        return d;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Other strings, including different spellings or numbers in quotes, fall through to the
        // error.
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Bad(where, "must be a number");
}

Value PrimitiveFrom(const Json& j, PrimitiveType type, const std::string& where) {
    switch (type) {
        case PrimitiveType::Boolean:
            if (!j.is_boolean()) Bad(where, "must be true or false");
            return j.get<bool>();
        case PrimitiveType::Byte: return IntegerFrom<std::uint8_t>(j, where);
        case PrimitiveType::SByte: return IntegerFrom<std::int8_t>(j, where);
        case PrimitiveType::Int16: return IntegerFrom<std::int16_t>(j, where);
        case PrimitiveType::UInt16: return IntegerFrom<std::uint16_t>(j, where);
        case PrimitiveType::Int32: return IntegerFrom<std::int32_t>(j, where);
        case PrimitiveType::UInt32: return IntegerFrom<std::uint32_t>(j, where);
        case PrimitiveType::Int64: return IntegerFrom<std::int64_t>(j, where);
        case PrimitiveType::UInt64: return IntegerFrom<std::uint64_t>(j, where);
        case PrimitiveType::Single: {
            // A number that rounds to a finite single is that single: the
            // largest single prints as 3.4028235e+38, a hair above its exact
            // value. Only from halfway to the next power of two (2^128) up
            // does it round to infinity.
            constexpr double kSingleOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
            const double d = DoubleFrom(j, where);
            // 3.5e38 is refused here, while 3.4028235e38 lies below the bound and is clamped by
            // the next test. NaN and the infinities skip both tests and reach the cast.
            if (std::isfinite(d) && std::fabs(d) >= kSingleOverflow) Bad(where, "is out of range");
            constexpr float kMax = std::numeric_limits<float>::max();
            if (std::isfinite(d) && std::fabs(d) > kMax) return d > 0 ? kMax : -kMax;  // rounds down to it
            return static_cast<float>(d);
        }
        case PrimitiveType::Double: return DoubleFrom(j, where);
        default: Bad(where, "has an unsupported type");
    }
}

Object ObjectFrom(const Json& j, const ClassSchema& type, const TypeTable& types, const std::string& where,
                  std::size_t depth);

Value MemberFrom(const Json& j, const MemberType& t, const TypeTable& types, const std::string& where,
                 std::size_t depth) {
    switch (t.kind) {
        case MemberType::Kind::Primitive: return PrimitiveFrom(j, t.primitive, where);
        case MemberType::Kind::String:
            if (j.is_null()) return std::monostate{};
            if (!j.is_string()) Bad(where, "must be a string or null");
            return j.get<std::string>();
        case MemberType::Kind::Class: {
            // The lookup precedes the null test, so an unknown type is an error even when the JSON
            // value is null.
            const ClassSchema* c = types.Find(t.className);
            if (!c) Bad(where, "names a type that is not in the table");
            if (j.is_null()) {
                if (c->valueType) Bad(where, "is a value type and cannot be null");
                return std::monostate{};
            }
            // The nested object gets the next depth; ObjectFrom passes its own depth on to its
            // members, which gives the same count as ObjectJson.
            return std::make_shared<Object>(ObjectFrom(j, *c, types, where, depth + 1));
        }
        case MemberType::Kind::PrimitiveArray:
        case MemberType::Kind::StringArray: {
            if (j.is_null()) return std::monostate{};
            if (!j.is_array()) Bad(where, "must be an array or null");
            auto a = std::make_shared<Array>();
            a->strings = t.kind == MemberType::Kind::StringArray;
            a->element = t.primitive;
            // Items go through MemberFrom with a made-up member type, so they follow the same
            // rules as members: a string item may be null, a number must fit the element type.
            const MemberType item = a->strings ? MemberType::String() : MemberType::Of(t.primitive);
            for (std::size_t i = 0; i < j.size(); ++i)
                a->items.push_back(MemberFrom(j[i], item, types, where + "[" + std::to_string(i) + "]", depth + 1));
            return a;
        }
    }
    // Reached just for a kind outside the cases above, as each of those returns or throws.
    Bad(where, "has an unsupported type");
}

Object ObjectFrom(const Json& j, const ClassSchema& type, const TypeTable& types, const std::string& where,
                  std::size_t depth) {
    if (depth > kMaxJsonDepth) Bad(where, "is nested too deeply");
    if (!j.is_object()) Bad(where, "must be a JSON object with the members of " + type.name);
    // Unknown names are looked for before missing ones, so a misspelt member is reported under the
    // name the JSON uses.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const Member& m : type.members) known = known || m.name == it.key();
        if (!known) Bad(where, "has no member " + it.key() + " in " + type.name);
    }
    // The loop below assigns by index and relies on this constructor having sized members to the
    // schema.
    Object o(type);
    for (std::size_t i = 0; i < type.members.size(); ++i) {
        const Member& m = type.members[i];
        const std::string at = where + "." + m.name;
        auto it = j.find(m.name);
        // An absent member is never filled with a default; null has to be written out.
        if (it == j.end()) Bad(at, "is missing");
        o.members[i] = MemberFrom(*it, m.type, types, at, depth);
    }
    return o;
}

}  // namespace

nlohmann::ordered_json ToJson(const Object& object) { return ObjectJson(object, 0); }

// The error path starts with the type name of the root.
Object FromJson(const nlohmann::ordered_json& json, const ClassSchema& type, const TypeTable& types) {
    return ObjectFrom(json, type, types, type.name, 0);
}

}  // namespace engine::nrbf
