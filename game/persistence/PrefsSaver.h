#pragma once
// Whole records in the preference store, one key per record type plus an
// optional suffix ("salt"): the key is the type's namespace-qualified name
// followed by the salt ("UI.ShopTool.Main.Additional.ItemState3").
// Every save and every clear flushes the store at once.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"
#include "game/persistence/DataSerializer.h"

namespace Quorvi::SDK::Systems {

class PrefsSaver {
public:
    template <Serializable T>
    static std::string GetPrefsName(std::string_view salt = "") {
        return fmt::format("{0}{1}", RecordTraits<T>::TypeName, salt);
    }

    template <Serializable T>
    static void Serialize(const T& data, std::string_view salt = "") {
        engine::Prefs::SetString(GetPrefsName<T>(salt), DataSerializer::Serialize(data));
        engine::Prefs::Flush();
    }

    // The stored record; when there is none, a fresh T (its defaults; an
    // enum's member 0) is stored under the same key and returned. A stored
    // entry that cannot be read throws RecordError and is left as it is.
    template <Serializable T>
    static T Deserialize(std::string_view salt = "") {
        const std::string key = GetPrefsName<T>(salt);
        if (engine::Prefs::HasKey(key)) return DataSerializer::Deserialize<T>(engine::Prefs::GetString(key));
        T fresh{};
        Serialize(fresh, salt);
        return fresh;
    }

    template <Serializable T>
    static bool HasData(std::string_view salt = "") {
        return engine::Prefs::HasKey(GetPrefsName<T>(salt));
    }

    template <Serializable T>
    static void ClearData(std::string_view salt = "") {
        engine::Prefs::DeleteKey(GetPrefsName<T>(salt));
        engine::Prefs::Flush();
    }
};

}  // namespace Quorvi::SDK::Systems
