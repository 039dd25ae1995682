#include "app/StateDump.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <unordered_map>

#include "app/InputText.h"
#include "app/Script.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Assets.h"
#include "engine/services/Haptics.h"

namespace dump {

using engine::Json;

// ---- globs ----------------------------------------------------------------

Glob::Glob(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        Token t{Op::Lit, c};
        if (c == '*' && i + 1 < pattern.size() && pattern[i + 1] == '*') {
            const bool dirs = i + 2 < pattern.size() && pattern[i + 2] == '/';
            t.op = dirs ? Op::DeepDirs : Op::DeepStar;
            i += dirs ? 2 : 1;
        } else if (c == '*') {
            t.op = Op::Star;
        } else if (c == '?') {
            t.op = Op::One;
        }
        // A run of stars matches what one of them matches: "***" is "**",
        // "**/**/" is "**/", and "**" next to "*" or "**/" is "**". Merging
        // keeps a pattern of thousands of stars as cheap as one.
        if (!tokens_.empty() && IsStar(t.op) && IsStar(tokens_.back().op)) {
            Op& last = tokens_.back().op;
            if (last == t.op) continue;
            if (last == Op::DeepStar || t.op == Op::DeepStar) {
                last = Op::DeepStar;
                continue;
            }
        }
        tokens_.push_back(t);
    }
    mark_.assign(2 * (tokens_.size() + 1), 0);
}

// The pattern runs as a set of live states, advanced once per character of
// the path: no recursion and no backtracking, so time is at most path length
// times pattern length and memory is linear in the pattern. State 2i is
// "before token i"; state 2i+1 is "inside the **/ that is token i" (it has
// taken characters and must still end at a '/').
bool Glob::Matches(std::string_view path) const {
    const size_t m = tokens_.size();
    auto canBeEmpty = [&](size_t i) { return i < m && IsStar(tokens_[i].op); };
    std::vector<uint32_t>& now = live_;
    std::vector<uint32_t>& next = nextLive_;
    now.clear();
    if (stamp_ > UINT32_MAX - path.size() - 2) {  // the marks' stamps would wrap
        std::fill(mark_.begin(), mark_.end(), 0);
        stamp_ = 0;
    }
    // Adds "before token i" and every state the stars that can match nothing
    // lead on to from there.
    auto before = [&](std::vector<uint32_t>& to, size_t i) {
        for (;; ++i) {
            if (mark_[2 * i] == stamp_) return;
            mark_[2 * i] = stamp_;
            to.push_back(static_cast<uint32_t>(2 * i));
            if (!canBeEmpty(i)) return;
        }
    };
    auto inside = [&](std::vector<uint32_t>& to, size_t i) {
        if (mark_[2 * i + 1] == stamp_) return;
        mark_[2 * i + 1] = stamp_;
        to.push_back(static_cast<uint32_t>(2 * i + 1));
    };
    ++stamp_;
    before(now, 0);
    for (char c : path) {
        ++stamp_;
        next.clear();
        for (uint32_t state : now) {
            const size_t i = state / 2;
            if (state % 2 == 1) {  // inside a **/
                inside(next, i);
                if (c == '/') before(next, i + 1);
                continue;
            }
            if (i == m) continue;
            const Token& t = tokens_[i];
            switch (t.op) {
                case Op::Lit: if (c == t.c) before(next, i + 1); break;
                case Op::One: if (c != '/') before(next, i + 1); break;
                case Op::Star: if (c != '/') before(next, i); break;
                case Op::DeepStar: before(next, i); break;
                case Op::DeepDirs:
                    inside(next, i);
                    if (c == '/') before(next, i + 1);
                    break;
            }
        }
        now.swap(next);
        if (now.empty()) return false;
    }
    return mark_[2 * m] == stamp_;  // the live states are the ones marked in the last step
}

bool GlobMatch(std::string_view pattern, std::string_view path) { return Glob(pattern).Matches(path); }

// ---- JSON text ----------------------------------------------------------------

namespace {

// Appends to a string with one size check per write: the string is grown
// ahead and trimmed to the written length when the buffer goes.
class TextBuffer {
public:
    explicit TextBuffer(std::string& s) : s_(s), n_(s.size()) { s_.resize(std::max(s_.capacity(), n_ + 4096)); }
    ~TextBuffer() { s_.resize(n_); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    TextBuffer& operator+=(char c) {
        if (n_ == s_.size()) Grow(1);
        s_[n_++] = c;
        return *this;
    }
    TextBuffer& operator+=(std::string_view v) {
        append(v.data(), v.size());
        return *this;
    }
    void append(std::string_view v) { append(v.data(), v.size()); }
    void append(const char* b, const char* e) { append(b, static_cast<size_t>(e - b)); }
    void append(const char* p, size_t len) {
        if (n_ + len > s_.size()) Grow(len);
        std::memcpy(&s_[n_], p, len);
        n_ += len;
    }
    void append(size_t len, char c) {
        if (n_ + len > s_.size()) Grow(len);
        std::memset(&s_[n_], c, len);
        n_ += len;
    }
    char back() const { return s_[n_ - 1]; }
    void pop_back() { --n_; }

private:
    void Grow(size_t need) { s_.resize(std::max(s_.size() * 2, n_ + need)); }
    std::string& s_;
    size_t n_;
};

// Characters a JSON string cannot hold as they are.
constexpr auto kEscaped = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = true;
    t['"'] = t['\\'] = true;
    return t;
}();

// Writes JSON text straight into a string, with the fixed number format.
// Pretty text puts each member and each element of a long or nested list on
// its own line, two spaces deeper; short lists of values stay on one line.
class JsonWriter {
public:
    JsonWriter(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

    void BeginObject() { Open('{', false); }
    void EndObject() { Close('}'); }
    // An inline list stays on one line even in pretty text.
    void BeginArray(bool inlined = false) { Open('[', inlined); }
    void EndArray() { Close(']'); }
    void Key(std::string_view k) {
        Separate();
        String(k);
        out_ += pretty_ ? ": " : ":";
        afterKey_ = true;
    }
    // A key known to need no escaping: the document's own names and the
    // field names of Reflect lists, which are C++ identifiers.
    void PlainKey(std::string_view k) {
        Separate();
        out_ += '"';
        out_.append(k);
        out_ += pretty_ ? std::string_view("\": ") : std::string_view("\":");
        afterKey_ = true;
    }

    void Null() { Scalar(); out_ += "null"; }
    void Bool(bool b) { Scalar(); out_ += b ? "true" : "false"; }
    void Int(long long v) {
        Scalar();
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }
    void Number(double d) { Scalar(); WriteNumber(d); }
    void Str(std::string_view s) { Scalar(); String(s); }
    void Numbers(std::initializer_list<double> values) {
        BeginArray(true);
        for (double v : values) Number(v);
        EndArray();
    }

    // Any JSON value, as built by fields' writers and ExposeState hooks.
    void Value(const Json& j) {
        switch (j.type()) {
            case Json::value_t::null: Null(); break;
            case Json::value_t::boolean: Bool(j.get<bool>()); break;
            case Json::value_t::number_integer: Int(j.get<long long>()); break;
            case Json::value_t::number_unsigned: {
                Scalar();
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, j.get<unsigned long long>());
                out_.append(buf, r.ptr);
                break;
            }
            case Json::value_t::number_float: Number(j.get<double>()); break;
            case Json::value_t::string: Str(j.get_ref<const std::string&>()); break;
            case Json::value_t::array:
                BeginArray(j.size() <= 4 && std::all_of(j.begin(), j.end(), [](const Json& e) {
                               return !e.is_array() && !e.is_object();
                           }));
                for (auto& e : j) Value(e);
                EndArray();
                break;
            case Json::value_t::object:
                BeginObject();
                for (auto& [k, v] : j.items()) {
                    Key(k);
                    Value(v);
                }
                EndObject();
                break;
            default: Null(); break;  // binary values have no JSON text
        }
    }

private:
    struct Level {
        bool inlined;
        int count;
    };

    void Newline() {
        out_ += '\n';
        out_.append(levels_.size() * 2, ' ');
    }
    // Before a member's key or a list's element.
    void Separate() {
        if (levels_.empty()) return;
        Level& l = levels_.back();
        if (l.count++) out_ += ',';
        if (!pretty_) return;
        if (!l.inlined) Newline();
        else if (l.count > 1) out_ += ' ';
    }
    // Before any value: a member's value follows its key; an element needs its separator.
    void Scalar() {
        if (afterKey_) afterKey_ = false;
        else Separate();
    }
    void Open(char c, bool inlined) {
        Scalar();
        out_ += c;
        levels_.push_back({inlined, 0});
    }
    void Close(char c) {
        Level l = levels_.back();
        levels_.pop_back();
        if (pretty_ && !l.inlined && l.count) Newline();
        out_ += c;
    }

    void String(std::string_view s) {
        out_ += '"';
        if (std::none_of(s.begin(), s.end(), [](char ch) { return kEscaped[static_cast<unsigned char>(ch)]; })) {
            out_.append(s);
            out_ += '"';
            return;
        }
        size_t plain = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(s.data() + plain, i - plain);
            plain = i + 1;
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\t': out_ += "\\t"; break;
                case '\r': out_ += "\\r"; break;
                default: {
                    static const char hex[] = "0123456789abcdef";
                    out_ += "\\u00";
                    out_ += hex[c >> 4];
                    out_ += hex[c & 15];
                }
            }
        }
        out_.append(s.data() + plain, s.size() - plain);
        out_ += '"';
    }

    // At most 4 decimals, trailing zeros dropped, never "-0"; null when not finite.
    void WriteNumber(double d) {
        if (!std::isfinite(d)) {
            out_ += "null";
            return;
        }
        if (std::abs(d) >= 1e14) {  // past exact ten-thousandths in a 64-bit integer
            fmt::memory_buffer big;
            fmt::format_to(std::back_inserter(big), "{:.4f}", d);
            out_.append(big.data(), big.size());
            while (out_.back() == '0') out_.pop_back();
            if (out_.back() == '.') out_.pop_back();
            return;
        }
        long long units = std::llround(d * 10000.0);
        if (units == 0) {
            out_ += '0';
            return;
        }
        if (units < 0) {
            out_ += '-';
            units = -units;
        }
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, units / 10000);
        out_.append(buf, r.ptr);
        int frac = static_cast<int>(units % 10000);
        if (!frac) return;
        char digits[5] = {'.', char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                          char('0' + frac % 10)};
        int n = 5;
        while (digits[n - 1] == '0') --n;
        out_.append(digits, static_cast<size_t>(n));
    }

    TextBuffer out_;
    bool pretty_;
    bool afterKey_ = false;
    std::vector<Level> levels_;
};

// Euler angles read in [0, 360); one that rounds to 360 at 4 decimals is 0.
double Angle(float a) { return std::llround(static_cast<double>(a) * 10000.0) >= 3600000 ? 0.0 : a; }

// Walks the world and writes its document.
class DocumentWriter {
public:
    DocumentWriter(engine::World& world, const std::vector<std::string>& filters, JsonWriter& w)
        : world_(world), w_(w) {
        for (const std::string& f : filters) filters_.emplace_back(f);
        refs_.ref = [this](const engine::Object* o) { return Reference(o); };
    }

    void Write() {
        using engine::Time;
        w_.BeginObject();
        w_.PlainKey("time"); w_.Number(Time::time);
        w_.PlainKey("unscaledTime"); w_.Number(Time::unscaledTime);
        w_.PlainKey("frame"); w_.Int(Time::frameCount);
        w_.PlainKey("timeScale"); w_.Number(Time::timeScale);
        w_.PlainKey("input"); InputState();
        w_.PlainKey("scenes");
        w_.BeginArray();
        for (auto& s : world_.Scenes()) {
            if (!s->isLoaded()) continue;
            bool ddol = s->name() == engine::SceneManager::kDontDestroyOnLoadSceneName;
            if (ddol && s->rootCount() == 0) continue;  // made on first use; empty says nothing
            w_.BeginObject();
            w_.PlainKey("name"); w_.Str(s->name());
            w_.PlainKey("path"); w_.Str(s->path());
            w_.PlainKey("active"); w_.Bool(s.get() == world_.ActiveScene());
            w_.PlainKey("objects");
            w_.BeginArray();
            for (engine::GameObject* g : s->GetRootGameObjects()) Walk(g);
            w_.EndArray();
            w_.EndObject();
        }
        w_.EndArray();
        w_.PlainKey("prefs"); PrefsState();
        w_.PlainKey("haptics"); HapticsState();
        w_.EndObject();
    }

private:
    // Haptic taps asked for so far, per strength, softest first.
    void HapticsState() {
        using engine::HapticImpact;
        const auto* counter = world_.FindService<engine::HapticsCounter>();
        w_.BeginObject();
        for (HapticImpact s : {HapticImpact::Soft, HapticImpact::Medium, HapticImpact::Rigid, HapticImpact::Heavy}) {
            w_.PlainKey(engine::Haptics::Name(s));
            w_.Int(counter ? counter->counts[static_cast<size_t>(s)] : 0);
        }
        w_.EndObject();
    }

    // The preference store's keys, in order (values can be large records;
    // `trundle prefs list` shows them).
    void PrefsState() {
        w_.Value(Json(engine::Prefs::Store().Keys()));
    }

    void InputState() {
        using engine::Input;
        w_.BeginObject();
        engine::Vector2 steer = Input::Steering();
        w_.PlainKey("steer"); w_.Numbers({steer.x, steer.y});
        w_.PlainKey("keys"); w_.Value(Json(Input::HeldKeys()));
        engine::Vector2 p = Input::PointerPosition();
        w_.PlainKey("pointer");
        w_.BeginObject();
        w_.PlainKey("down"); w_.Bool(Input::GetPointer());
        w_.PlainKey("position"); w_.Numbers({p.x, p.y});
        w_.EndObject();
        w_.EndObject();
    }

    bool Wanted(const std::string& path) const {
        if (filters_.empty()) return true;
        for (const Glob& f : filters_)
            if (f.Matches(path)) return true;
        return false;
    }

    // path_ holds the parent's path on entry and is restored on return.
    void Walk(engine::GameObject* g) {
        const size_t parentLength = path_.size();
        if (parentLength) path_ += '/';
        path_ += g->name();
        if (Wanted(path_)) Object(g, path_);
        for (engine::Transform* c : g->transform()->children()) Walk(c->gameObject());
        path_.resize(parentLength);
    }

    void Object(engine::GameObject* g, const std::string& path) {
        engine::Transform* t = g->transform();
        w_.BeginObject();
        w_.PlainKey("path"); w_.Str(path);
        w_.PlainKey("tag"); w_.Str(g->tag());
        w_.PlainKey("activeSelf"); w_.Bool(g->activeSelf());
        w_.PlainKey("activeInHierarchy"); w_.Bool(g->activeInHierarchy());
        engine::Vector3 p = t->position(), e = t->eulerAngles(), s = t->lossyScale();
        w_.PlainKey("position"); w_.Numbers({p.x, p.y, p.z});
        w_.PlainKey("rotation"); w_.Numbers({Angle(e.x), Angle(e.y), Angle(e.z)});
        w_.PlainKey("scale"); w_.Numbers({s.x, s.y, s.z});
        w_.PlainKey("components");
        w_.BeginArray();
        for (engine::Component* c : g->components())
            if (c != t) Component(c);  // the transform is the object's own entry
        w_.EndArray();
        w_.EndObject();
    }

    void Component(engine::Component* c) {
        const engine::TypeInfo& type = c->Type();
        w_.BeginObject();
        w_.PlainKey("type"); w_.Str(type.name);
        auto* b = dynamic_cast<engine::Behaviour*>(c);
        w_.PlainKey("enabled"); w_.Bool(b ? b->enabled() : true);
        w_.PlainKey("fields");
        w_.BeginObject();
        const void* self = static_cast<const engine::Object*>(c);
        for (auto& f : type.fields.All()) {
            Json v;
            try {
                v = f.write(self, refs_);
            } catch (const std::exception& ex) {
                v = Json{{"error", ex.what()}};
            }
            w_.PlainKey(f.name); w_.Value(v);
        }
        w_.EndObject();
        Json state = Json::object();
        try {
            c->ExposeState(state);
        } catch (const std::exception& ex) {
            state = Json{{"error", ex.what()}};
        }
        w_.PlainKey("state"); w_.Value(state.is_null() ? Json::object() : state);
        w_.EndObject();
    }

    // A reference, by the name of what it points at.
    Json Reference(const engine::Object* o) {
        if (auto* a = dynamic_cast<const engine::Asset*>(o)) return Json{{"asset", a->path()}};
        const engine::Component* comp = dynamic_cast<const engine::Component*>(o);
        const engine::GameObject* g = comp ? comp->gameObject() : dynamic_cast<const engine::GameObject*>(o);
        if (!g) return Json{{"name", o->name()}};
        Json r = Json::object();
        if (!g->scene()) {  // a prefab template, outside every scene
            const engine::GameObject* root = g->transform()->root()->gameObject();
            if (const std::string* asset = AssetPath(root)) r["asset"] = *asset;
        }
        r["object"] = g->transform()->HierarchyPath();
        if (comp) r["component"] = comp->Type().name;
        return r;
    }

    const std::string* AssetPath(const engine::Object* root) {
        if (!assetsIndexed_) {
            for (auto& [path, obj] : world_.AssetCache()) assetPaths_.emplace(obj, path);
            assetsIndexed_ = true;
        }
        auto it = assetPaths_.find(root);
        return it == assetPaths_.end() ? nullptr : &it->second;
    }

    engine::World& world_;
    std::vector<Glob> filters_;  // compiled once per document
    JsonWriter& w_;
    engine::WriteContext refs_;
    bool assetsIndexed_ = false;
    std::unordered_map<const engine::Object*, std::string> assetPaths_;
    std::string path_;  // of the object being written
};

// Appends the document to `out`.
void WriteDocument(engine::World& world, bool pretty, const std::vector<std::string>& filters, std::string& out) {
    JsonWriter w(out, pretty);
    DocumentWriter(world, filters, w).Write();
}  // the writer trims `out` to the written text here

}  // namespace

std::string Text(engine::World& world, bool pretty, const std::vector<std::string>& filters) {
    std::string out;
    out.reserve(64 * 1024);
    WriteDocument(world, pretty, filters, out);
    return out;
}

Json Document(engine::World& world, const std::vector<std::string>& filters) {
    return Json::parse(Text(world, false, filters));
}

std::string ToText(const Json& j, bool pretty) {
    std::string out;
    {
        JsonWriter w(out, pretty);
        w.Value(j);
    }  // trims `out` to the written text
    return out;
}

// ---- dumper -----------------------------------------------------------------

std::unique_ptr<Dumper> Dumper::Open(const std::string& path, double every, std::vector<std::string> filters,
                                     std::string& error) {
    std::unique_ptr<Dumper> d(new Dumper());
    d->path_ = path;
    d->every_ = every;
    d->filters_ = std::move(filters);
    if (path == "-") {
        d->fd_ = STDOUT_FILENO;
    } else {
        d->fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (d->fd_ < 0) {
            error = "cannot write the state dump to \"" + ShownInput(path) + "\": " + std::strerror(errno);
            return nullptr;
        }
        d->ownsFd_ = true;
    }
    return d;
}

Dumper::~Dumper() {
    if (ownsFd_) ::close(fd_);
}

void Dumper::Write(engine::World& world, bool pretty) {
    if (failed_) return;  // the dump is broken already; the error was logged
    buffer_.clear();      // keeps its capacity: a run's dumps are about the same size
    WriteDocument(world, pretty, filters_, buffer_);
    buffer_ += '\n';
    for (size_t done = 0; done < buffer_.size();) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        failed_ = true;
        const std::string where = path_ == "-" ? "standard output" : "\"" + ShownInput(path_) + "\"";
        if (n < 0 && errno == EPIPE) {
            // Nobody reads any more (`| head`): end the run as a quit request
            // would, so the saves flush and the exit code says the dump is short.
            engine::Log::Error("Cannot write the state dump to " + where + ": the reader closed it; the run ends");
            engine::Application::Quit();
        } else {
            engine::Log::Error("Cannot write the state dump to " + where + ": " +
                               (n < 0 ? std::strerror(errno) : "nothing was written"));
        }
        return;
    }
}

void Dumper::AfterFrame(engine::World& world) {
    if (every_ <= 0) return;
    clock_ += engine::Time::unscaledDeltaTime;
    // The multiples of the period the clock has reached, allowing for the
    // rounding of summed frame times; past a double's range every frame is
    // a new multiple.
    double reached = std::floor(clock_ / every_);
    if (std::isfinite(reached) && script::ClockReached(clock_, (reached + 1) * every_)) reached += 1;
    if (std::isfinite(reached) && !(reached > sampled_)) return;
    Write(world, false);
    // A frame longer than the period takes one sample, not several alike.
    sampled_ = reached;
}

bool Dumper::AtExit(engine::World& world) {
    Write(world, every_ <= 0);
    return !failed_;
}

}  // namespace dump
