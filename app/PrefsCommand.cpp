#include "app/PrefsCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/InputText.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/Nrbf.h"
#include "engine/prefs/NrbfJson.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SaveFolderLock.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/persistence/RecordTypes.h"
#include "game/persistence/StoredRecords.h"

namespace {

using engine::PrefsValue;
namespace nrbf = engine::nrbf;

constexpr const char* kUsage =
    "usage: trundle prefs list\n"
    "       trundle prefs get KEY\n"
    "       trundle prefs set KEY VALUE\n"
    "       trundle prefs decode TYPE BASE64\n"
    "       trundle prefs encode TYPE JSON\n";

// JSON text of a string; bytes that are not UTF-8 show as U+FFFD.
std::string Quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Keys are printed as they are unless they hold quotes, white space or
// control characters, which would make the line ambiguous or unsafe on a terminal.
std::string KeyText(const std::string& key) {
    for (unsigned char c : key)
        if (c < 0x21 || c == 0x7F || c == '"') return Quoted(key);
    return key.empty() ? Quoted(key) : key;
}

const nrbf::ClassSchema* FindType(const std::string& name) {
    const nrbf::TypeTable& types = Quorvi::SDK::Systems::RecordTypes();
    if (const nrbf::ClassSchema* s = types.Find(name)) return s;
    const nrbf::ClassSchema* match = nullptr;
    for (const nrbf::ClassSchema& s : types.All()) {
        const auto dot = s.name.rfind('.');
        if (s.name.substr(dot == std::string::npos ? 0 : dot + 1) == name) {
            if (match) return nullptr;  // ambiguous short name
            match = &s;
        }
    }
    return match;
}

std::string KnownTypes() {
    std::string list;
    for (const nrbf::ClassSchema& s : Quorvi::SDK::Systems::RecordTypes().All()) list += (list.empty() ? "" : ", ") + s.name;
    return list;
}

// The record type whose key family `key` belongs to: the longest type name
// that starts it.
const nrbf::ClassSchema* RecordTypeOfKey(const std::string& key) {
    const nrbf::ClassSchema* best = nullptr;
    for (const nrbf::ClassSchema& s : Quorvi::SDK::Systems::RecordTypes().All())
        if (key.compare(0, s.name.size(), s.name) == 0 && (!best || s.name.size() > best->name.size())) best = &s;
    return best;
}

nrbf::Object DecodeRecord(const nrbf::ClassSchema& type, const std::string& text) {
    auto bytes = engine::base64::Decode(text);
    if (!bytes) throw nrbf::Error("not valid Base64");
    return nrbf::Read(*bytes, Quorvi::SDK::Systems::RecordTypes(), type.name);
}

struct Shown {
    std::string kind;
    std::string value;
    std::string note;
};

Shown Show(const std::string& key, const PrefsValue& v, bool rawStrings) {
    switch (v.kind) {
        case PrefsValue::Kind::Int: return {"int", std::to_string(v.i), {}};
        case PrefsValue::Kind::Float: return {"float", fmt::format("{}", v.f), {}};
        case PrefsValue::Kind::String: break;
    }
    if (const nrbf::ClassSchema* type = RecordTypeOfKey(key)) {
        try {
            return {"record " + type->name, nrbf::ToJson(DecodeRecord(*type, v.s)).dump(), {}};
        } catch (const nrbf::Error& e) {
            return {"string", rawStrings ? v.s : Quoted(v.s), fmt::format("not a readable {} record: {}", type->name, e.what())};
        }
    }
    return {"string", rawStrings ? v.s : Quoted(v.s), {}};
}

bool ReadStore(engine::SqlitePrefsStore::Contents& contents, std::ostream& err, bool missingIsEmpty) {
    const auto path = engine::Prefs::DefaultPath();
    std::error_code ec;
    if (missingIsEmpty && !std::filesystem::exists(path, ec)) return true;
    std::string error;
    if (!engine::SqlitePrefsStore::Inspect(path, contents, error)) {
        err << "prefs: cannot read " << path.string() << ": " << error << "\n";
        return false;
    }
    return true;
}

std::string UnreadableNote(const engine::SqlitePrefsStore::UnreadableEntry& u) {
    if (u.keptAt.empty()) return u.reason;
    return u.reason + "; kept in " + engine::SqlitePrefsStore::kUnreadableTable + " since " + u.keptAt;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int List(std::ostream& out, std::ostream& err) {
    engine::SqlitePrefsStore::Contents contents;
    if (!ReadStore(contents, err, true)) return 1;
    // Readable and unreadable entries together in key order, a key's readable value first.
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [key, value] : contents.entries) {
        const Shown s = Show(key, value, false);
        std::string line = KeyText(key) + '\t' + s.kind + '\t' + s.value;
        if (!s.note.empty()) line += "\t(" + s.note + ")";
        lines.emplace_back(key, std::move(line));
    }
    for (const auto& u : contents.unreadable)
        lines.emplace_back(u.key, KeyText(u.key) + "\tunreadable\t" + u.value + "\t(" + UnreadableNote(u) + ")");
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, line] : lines) out << line << '\n';
    return 0;
}

int Get(const std::string& key, std::ostream& out, std::ostream& err) {
    engine::SqlitePrefsStore::Contents contents;
    if (!ReadStore(contents, err, true)) return 1;
    for (const auto& [k, value] : contents.entries) {
        if (k != key) continue;
        const Shown s = Show(k, value, true);
        out << s.value << '\n';
        if (!s.note.empty()) err << "prefs: " << s.note << "\n";
        return 0;
    }
    for (const auto& u : contents.unreadable) {
        if (u.key != key) continue;
        err << "prefs: " << Quoted(key) << " in " << engine::Prefs::DefaultPath().string() << " is unreadable: " << u.value
            << " (" << UnreadableNote(u) << ")\n";
        return 1;
    }
    err << "prefs: no key " << Quoted(key) << " in " << engine::Prefs::DefaultPath().string() << "\n";
    return 1;
}

const nrbf::ClassSchema* TypeOrComplain(const std::string& name, std::ostream& err) {
    const nrbf::ClassSchema* type = FindType(name);
    if (!type) err << "prefs: unknown record type " << Quoted(name) << "; known types: " << KnownTypes() << "\n";
    return type;
}

int Decode(const std::string& typeName, const std::string& text, std::ostream& out, std::ostream& err) {
    const nrbf::ClassSchema* type = TypeOrComplain(typeName, err);
    if (!type) return 1;
    try {
        out << nrbf::ToJson(DecodeRecord(*type, Trim(text))).dump() << '\n';
        return 0;
    } catch (const nrbf::Error& e) {
        err << "prefs: cannot decode " << type->name << ": " << e.what() << "\n";
        return 1;
    }
}

int Encode(const std::string& typeName, const std::string& text, std::ostream& out, std::ostream& err) {
    const nrbf::ClassSchema* type = TypeOrComplain(typeName, err);
    if (!type) return 1;
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The parser's text names the fault: a syntax error, or a number too
        // large for a double (1e309).
        err << "prefs: not valid JSON: " << text << " (" << e.what() << ")\n";
        return 1;
    }
    try {
        const auto& types = Quorvi::SDK::Systems::RecordTypes();
        out << engine::base64::Encode(nrbf::Write(nrbf::FromJson(json, *type, types), types)) << '\n';
        return 0;
    } catch (const nrbf::Error& e) {
        err << "prefs: cannot encode " << type->name << ": " << e.what() << "\n";
        return 1;
    }
}

// ---- set ----

// What the game keeps under a key, after its table of stored keys. Keys the
// game does not know take the kind their text reads as.
struct KeyKind {
    enum class Kind { Int, Toggle, String, Record, Free };
    Kind kind = Kind::Free;
    const nrbf::ClassSchema* record = nullptr;  // for Record
};

constexpr const char* kIntKeys[] = {"PassedLevelsCount", "LevelsLoop", "LevelContinuation", "SavedCoins"};
constexpr std::string_view kTogglePrefix = "ToggleDebugButton";  // + caption: 0 or 1
constexpr std::string_view kEnumPrefix = "EnumDebugButton";      // + caption: an enum member's name

KeyKind KindOfKey(const std::string& key) {
    using K = KeyKind::Kind;
    if (key == "CurrentLevel") return {K::String};
    for (const char* k : kIntKeys)
        if (key == k) return {K::Int};
    if (key.starts_with(kTogglePrefix)) return {K::Toggle};
    if (key.starts_with(kEnumPrefix)) return {K::String};
    if (const nrbf::ClassSchema* type = RecordTypeOfKey(key)) return {K::Record, type};
    return {};
}

// An optional sign and digits, nothing else (no spaces, no exponent).
bool IsWholeNumber(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number's value, when it fits 32 bits.
std::optional<std::int32_t> ToInt32(std::string_view t) {
    if (!IsWholeNumber(t)) return std::nullopt;
    if (t[0] == '+') t.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// A number in decimal or exponent notation that a float holds without
// overflowing, rounded to float. "inf", "nan" and hexadecimal are not numbers here.
std::optional<float> ToFloat(std::string_view t) {
    if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d) ||
        std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

// Faults beyond the stream's shape that would leave the game with a value it
// has no meaning for.
void CheckRecordValue(const nrbf::ClassSchema& type, const nrbf::Object& object) {
    using UI::ShopTool::Main::Additional::ItemState;
    if (type.name != Quorvi::SDK::Systems::RecordTraits<ItemState>::TypeName) return;
    const std::int32_t v = std::get<std::int32_t>(object["value__"]);
    if (v < static_cast<std::int32_t>(ItemState::Locked) || v > static_cast<std::int32_t>(ItemState::Selected))
        throw nrbf::Error(fmt::format("value__ {} is no item state: 0 (Locked), 1 (Unlocked) or 2 (Selected)", v));
}

// The text to store for a record typed as its JSON (as get shows it) or as
// its Base64 text (as encode prints it and the store holds it); Base64 is
// kept as typed, after checking that the game can read it. Throws nrbf::Error.
std::string RecordText(const nrbf::ClassSchema& type, const std::string& value) {
    const std::string text = Trim(value);
    if (text.empty()) throw nrbf::Error("the value is empty");
    const auto& types = Quorvi::SDK::Systems::RecordTypes();
    std::string stored = text;
    if (text.front() == '{') {  // never Base64
        nlohmann::ordered_json json;
        try {
            json = nlohmann::ordered_json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            throw nrbf::Error(std::string("not valid JSON (") + e.what() + ")");
        }
        stored = engine::base64::Encode(nrbf::Write(nrbf::FromJson(json, type, types), types));
    }
    CheckRecordValue(type, DecodeRecord(type, stored));
    return stored;
}

// `value` as the entry `key` takes, or nothing with `problem` set.
std::optional<PrefsValue> ValueForKey(const std::string& key, const std::string& value, std::string& problem) {
    const std::string shown = "\"" + ShownInput(value) + "\"";
    const KeyKind k = KindOfKey(key);
    switch (k.kind) {
        case KeyKind::Kind::String: return PrefsValue::String(value);
        case KeyKind::Kind::Free:
            if (const auto i = ToInt32(value)) return PrefsValue::Int(*i);
            if (const auto f = ToFloat(value)) return PrefsValue::Float(*f);
            return PrefsValue::String(value);
        case KeyKind::Kind::Int:
            if (const auto i = ToInt32(value)) return PrefsValue::Int(*i);
            problem = fmt::format("{} takes an int, a whole number from {} to {}; {} is {}", Quoted(key),
                                  std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                  shown, IsWholeNumber(value) ? "out of range" : "not one");
            return std::nullopt;
        case KeyKind::Kind::Toggle:
            if (value == "0" || value == "1") return PrefsValue::Int(value == "1");
            problem = fmt::format("{} takes an int, 0 or 1, not {}", Quoted(key), shown);
            return std::nullopt;
        case KeyKind::Kind::Record:
            try {
                return PrefsValue::String(RecordText(*k.record, value));
            } catch (const nrbf::Error& e) {
                problem = fmt::format(
                    "{} takes a {} record, as JSON (as get shows it) or Base64 (as encode prints it); {} is not one: {}",
                    Quoted(key), k.record->name, shown, e.what());
                return std::nullopt;
            }
    }
    return std::nullopt;
}

bool SameValue(const PrefsValue& a, const PrefsValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PrefsValue::Kind::Int: return a.i == b.i;
        case PrefsValue::Kind::Float: return a.f == b.f;
        case PrefsValue::Kind::String: return a.s == b.s;
    }
    return false;
}

// While it lives, the engine log's warnings and errors are collected instead
// of going to standard error: the store's own lines are written for a game
// that goes on, and this command says itself what became of the change.
class CollectedLog {
public:
    CollectedLog() : stderrWasOn_(engine::Log::StderrEnabled()) {
        engine::Log::SetStderrEnabled(false);
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level != engine::LogLevel::Info) lines_.emplace_back(text);
        });
    }
    ~CollectedLog() {
        engine::Log::RemoveSink(sink_);
        engine::Log::SetStderrEnabled(stderrWasOn_);
    }
    CollectedLog(const CollectedLog&) = delete;
    CollectedLog& operator=(const CollectedLog&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    bool stderrWasOn_;
    int sink_ = -1;
    std::vector<std::string> lines_;
};

// Writes one entry and flushes the store; the fault, or empty. `notes` gets
// what the store logged on the way (entries it moved aside, say).
std::string Save(const std::filesystem::path& path, const std::string& key, const PrefsValue& value,
                 std::vector<std::string>& notes) {
    CollectedLog log;
    std::string failure;
    {
        engine::SqlitePrefsStore store(path);
        if (!store.MovedAside().empty()) {
            failure = path.string() + " is not a usable preference store; it was moved to " +
                      store.MovedAside().string() + " and nothing was set";
        } else {
            store.Set(key, value);
            store.Flush();
            if (std::string e = store.SaveError(); !e.empty()) failure = e + "; nothing was changed";
        }
    }  // closed (and flushed again) here, before the file is read back
    notes = log.Lines();
    return failure;
}

int Set(const std::string& key, const std::string& value, std::ostream& out, std::ostream& err) {
    if (key.empty()) {
        err << "prefs: the key is empty; the game stores nothing under \"\"\n";
        return 1;
    }
    std::string problem;
    const std::optional<PrefsValue> typed = ValueForKey(key, value, problem);
    if (!typed) {
        err << "prefs: " << problem << "; nothing was changed\n";
        return 1;
    }

    // A running game reads the store once and writes its own values back, so
    // it would undo the change: held for the whole write, the folder's lock
    // also keeps a game from starting in the middle of it. When no lock can be
    // taken at all, the store says below what keeps it from being written.
    const auto folder = engine::Application::DataDir();
    const auto path = engine::Prefs::DefaultPath();
    const engine::SaveFolderLock::Result lock = engine::SaveFolderLock::Acquire(folder);
    if (lock.status == engine::SaveFolderLock::Status::InUse) {
        err << "prefs: " << lock.message << ", which would undo the change; quit it first. Nothing was changed\n";
        return 1;
    }

    // Opened on a damaged file, the store moves it aside and starts afresh:
    // the game's way to go on, not a way to change one value.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        engine::SqlitePrefsStore::Contents contents;
        std::string error;
        if (!engine::SqlitePrefsStore::Inspect(path, contents, error) ||
            !engine::SqlitePrefsStore::CheckIntegrity(path, error)) {
            err << "prefs: cannot change " << path.string() << ": " << error << "; nothing was changed\n";
            return 1;
        }
    }

    std::vector<std::string> notes;
    const std::string failure = Save(path, key, *typed, notes);
    if (!failure.empty()) {
        err << "prefs: " << failure << "\n";
        return 1;
    }

    // What the file holds now, as list shows it.
    engine::SqlitePrefsStore::Contents contents;
    std::string error;
    if (!engine::SqlitePrefsStore::Inspect(path, contents, error)) {
        err << "prefs: cannot read " << path.string() << " back: " << error << "\n";
        return 1;
    }
    const auto it = std::find_if(contents.entries.begin(), contents.entries.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    if (it == contents.entries.end() || !SameValue(it->second, *typed)) {
        err << "prefs: " << Quoted(key) << " was not saved to " << path.string() << "\n";
        return 1;
    }
    for (const std::string& note : notes) err << note << "\n";  // e.g. unreadable entries the store moved aside
    const Shown s = Show(key, it->second, false);
    out << KeyText(key) << '\t' << s.kind << '\t' << s.value << '\n';
    return 0;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "list" && args.size() == 1) return List(out, err);
    if (verb == "get" && args.size() == 2) return Get(args[1], out, err);
    if (verb == "set" && args.size() == 3) return Set(args[1], args[2], out, err);
    if (verb == "decode" && args.size() == 3) return Decode(args[1], args[2], out, err);
    if (verb == "encode" && args.size() == 3) return Encode(args[1], args[2], out, err);
    err << kUsage;
    return 2;  // a usage error, as a bad option is
}
