#include "app/PrefsCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/prefs/Base64.h"
#include "engine/prefs/Nrbf.h"
#include "engine/prefs/NrbfJson.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/persistence/RecordTypes.h"

namespace {

using engine::PrefsValue;
namespace nrbf = engine::nrbf;

constexpr const char* kUsage =
    "usage: trundle prefs list\n"
    "       trundle prefs get KEY\n"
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

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "list" && args.size() == 1) return List(out, err);
    if (verb == "get" && args.size() == 2) return Get(args[1], out, err);
    if (verb == "decode" && args.size() == 3) return Decode(args[1], args[2], out, err);
    if (verb == "encode" && args.size() == 3) return Encode(args[1], args[2], out, err);
    err << kUsage;
    return 2;  // a usage error, as a bad option is
}
