/*
 * Holds the shared machinery for reading, writing and copying reflected values, and the registry
 * that maps type names to their descriptions. Struct readers look up each JSON key in a field list
 * and hand the value to that field's own reader. The load context travels along and carries the
 * current position, so a failure at any depth throws an error that says where it happened.
 */
#include "engine/reflect/Type.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string LoadLocation::Where() const {
    std::string w = file.empty() ? std::string("<text>") : file;
    if (!object.empty()) w += ": object " + object;
    if (!component.empty()) w += ", component " + component;
    if (!field.empty()) w += ", field \"" + field + "\"";
    return w;
}

void LoadLocation::Fail(const std::string& what) const { throw LoadError(Where() + ": " + what); }

void LoadContext::RunFixups() {
    // The list is moved out before the loop, so a fixup that queues another does not disturb the
    // iteration; the new one waits for the next call. If a fixup throws, the remaining ones are
    // dropped.
    auto fixups = std::move(fixups_);
    fixups_.clear();
    for (auto& f : fixups) f();
}

const FieldInfo* Fields::Find(std::string_view name) const {
    for (auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* Fields::FindMethod(std::string_view name) const {
    for (auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

Fields& Fields::AddMethod(MethodInfo m) {
    for (auto& existing : methods_)
        if (existing.name == m.name) {  // a derived type listing the name again replaces the base's entry
            // Replacing in place keeps each name unique in the list, so the first match in
            // FindMethod is the only one.
            existing = std::move(m);
            return *this;
        }
    methods_.push_back(std::move(m));
    return *this;
}

namespace {
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    // Built on first use, so types can register during static initialization in whatever order the
    // files run. The transparent comparison allows lookup by string_view, and the map's order
    // gives AllTypes its name order.
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

void TypeRegistry::Add(TypeInfo& info, const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it != r.end()) {
        // Adding the same description again under its name changes nothing. The map keeps only the
        // pointer, so the description must outlive its use through the registry.
        if (it->second == &info) return;
        throw std::logic_error("TypeRegistry: \"" + name + "\" is already registered for another type");
    }
    info.name = name;
    info.registered = true;
    r.emplace(name, &info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

namespace detail {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

void ReadStructFields(const Fields& fields, void* self, const Json& j, LoadContext& c, const std::string& typeName) {
    if (!j.is_object()) c.Fail("expected an object of " + typeName);
    std::string base = c.field;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = fields.Find(key);
        // Nested structs extend the path: inside "pos", key "x" reads as "pos.x". Each pass starts
        // again from base, and a failure leaves the full path in place for the message. Keys
        // missing from the JSON leave their members untouched.
        c.field = base.empty() ? key : base + "." + key;
        if (!f) c.Fail("unknown field of " + typeName);
        f->read(self, value, c);
    }
    c.field = base;
}

Json WriteStructFields(const Fields& fields, const void* self, WriteContext& w) {
    Json o = Json::object();
    for (auto& f : fields.All()) o[f.name] = f.write(self, w);
    return o;
}

void CopyStructFields(const Fields& fields, void* dst, const void* src, CloneContext& c) {
    for (auto& f : fields.All()) f.copy(dst, src, c);
}

}  // namespace detail

void Codec<Color>::Read(const Json& j, Color& v, LoadContext& c) {
    using detail::FitsFloat;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](size_t i) -> float {
            char* end = nullptr;
            std::string part = s.substr(i, 2);
            long x = std::strtol(part.c_str(), &end, 16);
            if (!end || *end) c.Fail("bad colour \"" + s + "\"");
            return static_cast<float>(x) / 255.f;
        };
        if (s.size() != 7 && s.size() != 9) c.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        if (s[0] != '#') c.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        // "#FF8000" gives 1, 128/255 (about 0.502), 0 and, having no fourth pair, alpha 1.
        v = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f);
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail("expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    // Starting from ones makes a three-number list opaque.
    float x[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) c.Fail("expected colour components as numbers");
        if (!FitsFloat<float>(j[i])) c.Fail("number out of range");
        x[i] = j[i].get<float>();
    }
    v = Color(x[0], x[1], x[2], x[3]);
}

}  // namespace engine
