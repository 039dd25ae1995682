#pragma once
// Designer data: the one list of designer-set fields per type, and the type
// registry that scene files name types by.
//
// A type lists its fields once, in a static Reflect function:
//
//     struct Spinner : engine::Behaviour {
//         float speed = 90;              // degrees per second
//         engine::Ref<Transform> pivot;  // absent = spin about itself
//         static void Reflect(engine::Fields& f) {
//             Behaviour::Reflect(f);     // a base's fields come first
//             f.Add("speed", &Spinner::speed).Add("pivot", &Spinner::pivot);
//         }
//     };
//     engine::TypeRegistry::Register<Spinner>("Spinner");
//
// Scene loading, prefab instantiation, cloning and the dumps all walk this
// list. Fields not listed are runtime state and start from their defaults.
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

using Json = nlohmann::ordered_json;

class Component;
class GameObject;

// A file that names an unknown type, field or reference, or holds a value of
// the wrong shape. The message names the file, the object and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a value is being read from, for error messages, and how references
// are resolved once every object of the file exists.
// Where in a file a value is read, for error messages.
struct LoadLocation {
    std::string file;       // "scenes/Level1.json"
    std::string object;     // object name and id, "\"Car\" (id 3)"
    std::string component;  // component type, "" for the object itself
    std::string field;      // dotted path of the field being read
    // "scenes/Level1.json: object \"Car\" (id 3), component CarModel, field \"speed\""
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

// Where a value is being read from, and how references are resolved once
// every object of the file exists.
class LoadContext : public LoadLocation {
public:
    virtual ~LoadContext() = default;

    const LoadLocation& Location() const { return *this; }
    // The location without the file name (cheap to keep per deferred fixup);
    // At() puts this context's file back for a message.
    LoadLocation Here() const { return {std::string(), object, component, field}; }
    LoadLocation At(const LoadLocation& here) const {
        LoadLocation l = here;
        if (l.file.empty()) l.file = file;
        return l;
    }

    // Resolves a reference value ({"ref": id} or {"asset": path}). Returns the
    // object or throws LoadError naming `at`. Scene references may only be
    // resolved after every object exists, so codecs call Defer().
    virtual Object* ResolveRef(const Json& refValue, const LoadLocation& at) = 0;
    virtual Object* LoadAsset(const std::string& path) = 0;

    void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void RunFixups();

private:
    std::vector<std::function<void()>> fixups_;
};

// Maps originals to their copies while a hierarchy is cloned, so references
// into the copied hierarchy point at the copy and others stay as they were.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* o) const {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// How references are written when a value is turned back into JSON.
struct WriteContext {
    std::function<Json(const Object*)> ref;  // null -> {"ref": instance id}
};

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json&, LoadContext&)> read;
    std::function<Json(const void* self, WriteContext&)> write;
    std::function<void(void* dst, const void* src, CloneContext&)> copy;
};

// A parameterless member function that designer data calls by name (a clip
// event's "HammerLeftHit"). `invoke` calls it on an object of the listing type.
struct MethodInfo {
    std::string name;
    std::function<void(Object* self)> invoke;
};

template <typename T, typename Enable = void>
struct Codec;  // Read(json, value&, ctx), Write(value, wctx), Copy(dst, src, cctx)

// The field list of one type. Fields of types derived from Object are
// accessed through an Object*; those of plain structs through the struct.
class Fields {
public:
    template <typename C, typename M>
    Fields& Add(const char* name, M C::*member);

    const std::vector<FieldInfo>& All() const { return fields_; }
    const FieldInfo* Find(std::string_view name) const;

    // Lists a member function taking no arguments under the name designer
    // data calls it by: f.Method("Play", &MoveUpDown::Play). Inherited and
    // const members work too; a result is dropped. A base's methods come with
    // its Reflect; a derived type listing the same name replaces the entry.
    // Only types derived from Object can be called (engine/reflect/Methods.h).
    template <typename B, typename R>
    Fields& Method(const char* name, R (B::*fn)());
    template <typename B, typename R>
    Fields& Method(const char* name, R (B::*fn)() const);

    const std::vector<MethodInfo>& Methods() const { return methods_; }
    const MethodInfo* FindMethod(std::string_view name) const;

private:
    template <typename B>
    static B* MethodTarget(Object* self);
    Fields& AddMethod(MethodInfo m);

    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Hook bits: which lifecycle steps a behaviour type overrides.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTrigger = 1u << 3,    // any of OnTriggerEnter/Stay/Exit
    kHookCollision = 1u << 4,  // any of OnCollisionEnter/Stay/Exit
};

struct TypeInfo {
    std::string name;  // registered name; the C++ name until registered
    std::type_index id = typeid(void);
    Fields fields;
    Component* (*createComponent)() = nullptr;  // set for component types
    Object* (*createAsset)() = nullptr;         // set for data-asset types
    uint32_t hooks = 0;
    bool registered = false;
    // Dense number of this type in the component cast caches (ComponentCast
    // in Component.h); given on first use, -1 until then.
    mutable int castSlot = -1;
};

namespace detail {
template <typename T>
uint32_t HookMask();  // defined in Behaviour.h
template <typename T>
T* ResolveRefTarget(Object* o);  // defined in GameObject.h: component of a game object and so on
std::string Demangle(const char* name);
template <typename T>
concept HasReflect = requires(Fields& f) { T::Reflect(f); };
}  // namespace detail

template <typename T>
const TypeInfo& TypeOf();

class TypeRegistry {
public:
    // Registers T under the name scene files use for it. A second registration
    // of the same name with another type is a programming error and throws.
    template <typename T>
    static void Register(const std::string& name);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> AllTypes();

    static void Add(TypeInfo& info, const std::string& name);
};

// Names for an enumeration in designer data (optional: numbers are accepted
// too). Declare with ENGINE_ENUM_NAMES(MyEnum, {{MyEnum::A, "A"}, ...}).
template <typename E>
struct EnumNames {
    static const std::vector<std::pair<E, const char*>>& Get() {
        static const std::vector<std::pair<E, const char*>> none;
        return none;
    }
};
#define ENGINE_ENUM_NAMES(E, ...)                                              \
    template <>                                                                \
    struct engine::EnumNames<E> {                                              \
        static const std::vector<std::pair<E, const char*>>& Get() {           \
            static const std::vector<std::pair<E, const char*>> names = __VA_ARGS__; \
            return names;                                                      \
        }                                                                      \
    }

template <typename E>
std::string EnumName(E value) {
    for (auto& [v, n] : EnumNames<E>::Get())
        if (v == value) return n;
    return std::to_string(static_cast<long long>(value));
}

// ---- codecs -------------------------------------------------------------

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& v, LoadContext& c) {
        if (!j.is_boolean()) c.Fail("expected true or false");
        v = j.get<bool>();
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
    static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext& c) {
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                      std::numeric_limits<long long>::max()))
            c.Fail("number out of range");
        if (j.is_number_integer()) {
            long long x = j.get<long long>();
            if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (x > 0 && static_cast<unsigned long long>(x) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                c.Fail("number out of range");
            v = static_cast<T>(x);
            return;
        }
        c.Fail("expected a whole number");
    }
    static Json Write(const T& v, WriteContext&) { return v; }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

namespace detail {
// A JSON number that stays finite as a T (1e300 does not fit a float).
template <typename T>
bool FitsFloat(const Json& j) {
    if (!j.is_number_float()) return true;
    const double d = j.get<double>();
    return d >= -static_cast<double>(std::numeric_limits<T>::max()) &&
           d <= static_cast<double>(std::numeric_limits<T>::max());
}
}  // namespace detail

template <typename T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& c) {
        if (!j.is_number()) c.Fail("expected a number");
        if (!detail::FitsFloat<T>(j)) c.Fail("number out of range");
        v = j.get<T>();
    }
    static Json Write(const T& v, WriteContext&) { return v; }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& c) {
        if (!j.is_string()) c.Fail("expected a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& c) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<long long>());
            return;
        }
        if (j.is_string()) {
            auto s = j.get<std::string>();
            for (auto& [val, name] : EnumNames<E>::Get())
                if (s == name) {
                    v = val;
                    return;
                }
            c.Fail("unknown value \"" + s + "\"");
        }
        c.Fail("expected a name or a number");
    }
    static Json Write(const E& v, WriteContext&) {
        for (auto& [val, name] : EnumNames<E>::Get())
            if (val == v) return name;
        return static_cast<long long>(v);
    }
    static void Copy(E& d, const E& s, CloneContext&) { d = s; }
};

namespace detail {
template <int N>
void ReadFloats(const Json& j, float* out, LoadContext& c, const char* what) {
    if (!j.is_array() || j.size() != N) c.Fail(std::string("expected ") + what);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) c.Fail(std::string("expected ") + what);
        if (!FitsFloat<float>(j[i])) c.Fail("number out of range");
        out[i] = j[i].get<float>();
    }
}
}  // namespace detail

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, LoadContext& c) {
        detail::ReadFloats<N>(j, &v[0], c, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]");
    }
    static Json Write(const V& v, WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(V& d, const V& s, CloneContext&) { d = s; }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& v, LoadContext& c) {
        Vector3 e;
        detail::ReadFloats<3>(j, &e[0], c, "Euler angles [x, y, z]");
        v = math::Euler(e);
    }
    static Json Write(const Quaternion& v, WriteContext& w) { return Codec<Vector3>::Write(math::ToEuler(v), w); }
    static void Copy(Quaternion& d, const Quaternion& s, CloneContext&) { d = s; }
};

// Colours: [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& v, LoadContext& c);
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

template <typename T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_object()) c.Fail("expected null, {\"ref\": id} or {\"asset\": path}");
        if (j.contains("asset")) {
            Object* o = c.ResolveRef(j, c.Location());
            T* t = detail::ResolveRefTarget<T>(o);
            if (!t) c.Fail("asset " + j["asset"].dump() + " is not a " + TypeOf<T>().name);
            v = t;
            return;
        }
        // Resolved once every object of the file exists. The reference value and the
        // location are kept cheaply; the message is only built on failure.
        Ref<T>* target = &v;
        const Json* refValue = &j;  // the document outlives the fixups
        LoadContext* ctx = &c;
        c.Defer([target, refValue, ctx, loc = c.Here()] {
            Object* o = ctx->ResolveRef(*refValue, loc);
            T* t = detail::ResolveRefTarget<T>(o);
            if (!t) ctx->At(loc).Fail("reference " + refValue->dump() + " has no " + TypeOf<T>().name);
            *target = t;
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& w) {
        T* t = v.Get();
        if (!t) return nullptr;
        if (w.ref) return w.ref(t);
        return Json{{"ref", static_cast<const Object*>(t)->InstanceId()}};
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& c) {
        T* t = s.Get();
        d = t ? static_cast<T*>(c.Remap(t)) : nullptr;
    }
};

template <typename T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) c.Fail("expected a list");
        v.clear();
        v.resize(j.size());  // sized first: deferred reference fixups hold element addresses
        std::string base = c.field;
        for (size_t i = 0; i < j.size(); ++i) {
            c.field = base + "[" + std::to_string(i) + "]";
            Codec<T>::Read(j[i], v[i], c);
        }
        c.field = base;
    }
    static Json Write(const std::vector<T>& v, WriteContext& w) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, w));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& c) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], c);
    }
};

namespace detail {
void ReadStructFields(const Fields& fields, void* self, const Json& j, LoadContext& c, const std::string& typeName);
Json WriteStructFields(const Fields& fields, const void* self, WriteContext& w);
void CopyStructFields(const Fields& fields, void* dst, const void* src, CloneContext& c);
}  // namespace detail

// A plain struct with its own Reflect list, written as a JSON object.
template <typename T>
struct Codec<T, std::enable_if_t<detail::HasReflect<T> && !std::is_base_of_v<Object, T>>> {
    static const Fields& F() {
        static Fields f = [] {
            Fields x;
            T::Reflect(x);
            return x;
        }();
        return f;
    }
    static void Read(const Json& j, T& v, LoadContext& c) {
        detail::ReadStructFields(F(), &v, j, c, detail::Demangle(typeid(T).name()));
    }
    static Json Write(const T& v, WriteContext& w) { return detail::WriteStructFields(F(), &v, w); }
    static void Copy(T& d, const T& s, CloneContext& c) { detail::CopyStructFields(F(), &d, &s, c); }
};

// ---- field list and type info ------------------------------------------

template <typename C, typename M>
Fields& Fields::Add(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    if constexpr (std::is_base_of_v<Object, C>) {
        f.read = [member](void* self, const Json& j, LoadContext& c) {
            Codec<M>::Read(j, static_cast<C*>(static_cast<Object*>(self))->*member, c);
        };
        f.write = [member](const void* self, WriteContext& w) {
            return Codec<M>::Write(static_cast<const C*>(static_cast<const Object*>(self))->*member, w);
        };
        f.copy = [member](void* d, const void* s, CloneContext& c) {
            Codec<M>::Copy(static_cast<C*>(static_cast<Object*>(d))->*member,
                           static_cast<const C*>(static_cast<const Object*>(s))->*member, c);
        };
    } else {
        f.read = [member](void* self, const Json& j, LoadContext& c) { Codec<M>::Read(j, static_cast<C*>(self)->*member, c); };
        f.write = [member](const void* self, WriteContext& w) { return Codec<M>::Write(static_cast<const C*>(self)->*member, w); };
        f.copy = [member](void* d, const void* s, CloneContext& c) {
            Codec<M>::Copy(static_cast<C*>(d)->*member, static_cast<const C*>(s)->*member, c);
        };
    }
    for (auto& existing : fields_)
        if (existing.name == f.name) {  // a derived type redeclaring a field replaces the base's entry
            existing = std::move(f);
            return *this;
        }
    fields_.push_back(std::move(f));
    return *this;
}

// The listing type's object as the class that declares the method: a base
// derived from Object is reached by a static cast, an interface beside it
// (a mixin not derived from Object) by a cross cast.
template <typename B>
B* Fields::MethodTarget(Object* self) {
    if constexpr (std::is_base_of_v<Object, B>) {
        return static_cast<B*>(self);
    } else {
        static_assert(std::is_polymorphic_v<B>,
                      "Fields::Method: the method's class must derive from engine::Object or be polymorphic");
        B* b = dynamic_cast<B*>(self);
        if (!b) throw std::logic_error("Fields::Method: the object is not a " + detail::Demangle(typeid(B).name()));
        return b;
    }
}

template <typename B, typename R>
Fields& Fields::Method(const char* name, R (B::*fn)()) {
    return AddMethod({name, [fn](Object* self) { (MethodTarget<B>(self)->*fn)(); }});
}

template <typename B, typename R>
Fields& Fields::Method(const char* name, R (B::*fn)() const) {
    return AddMethod({name, [fn](Object* self) { (MethodTarget<B>(self)->*fn)(); }});
}

class Asset;

template <typename T>
const TypeInfo& TypeOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.id = typeid(T);
        t.name = detail::Demangle(typeid(T).name());
        if constexpr (detail::HasReflect<T>) T::Reflect(t.fields);
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.createComponent = [] { return static_cast<Component*>(new T()); };
            t.hooks = detail::HookMask<T>();
        }
        if constexpr (std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.createAsset = [] { return static_cast<Object*>(new T()); };
        }
        return t;
    }();
    return info;
}

template <typename T>
void TypeRegistry::Register(const std::string& name) {
    Add(const_cast<TypeInfo&>(TypeOf<T>()), name);
}

}  // namespace engine
