#pragma once
// The three record types the game keeps in the preference store, with the
// member names and types the save format fixes. Their keys and defaults are
// in DataDistributor.h's key table.
#include <cstdint>
#include <variant>

#include "game/persistence/RecordTypes.h"

namespace Quorvi::Trundle::Data {

// The coin wallet record of CoinsManager. Stored under
// "Quorvi.Trundle.Data.CoinsData".
struct CoinsData {
    int value = 1;
};

}  // namespace Quorvi::Trundle::Data

namespace Quorvi::Trundle::UI::Screens {

// The gift being earned. Stored under "Quorvi.Trundle.UI.Screens.GiftData".
struct GiftData {
    int ID = 0;              // ID of the shop item being earned
    float progress = 0.0f;   // 0 to 1, +progressPerLevel per visit
    bool isDefault = true;   // no gift in progress: draw a new one
};

}  // namespace Quorvi::Trundle::UI::Screens

namespace UI::ShopTool::Main::Additional {

// A shop item's state. Each item's is stored under
// "UI.ShopTool.Main.Additional.ItemState" followed by the item's ID.
enum class ItemState : std::int32_t { Locked = 0, Unlocked = 1, Selected = 2 };

}  // namespace UI::ShopTool::Main::Additional

namespace Quorvi::SDK::Systems {

template <>
struct RecordTraits<Quorvi::Trundle::Data::CoinsData> {
    static constexpr const char* TypeName = "Quorvi.Trundle.Data.CoinsData";
    static void ToObject(const Quorvi::Trundle::Data::CoinsData& d, engine::nrbf::Object& o) {
        o["value"] = std::int32_t{d.value};
    }
    static Quorvi::Trundle::Data::CoinsData FromObject(const engine::nrbf::Object& o) {
        Quorvi::Trundle::Data::CoinsData d;
        d.value = std::get<std::int32_t>(o["value"]);
        return d;
    }
};

template <>
struct RecordTraits<Quorvi::Trundle::UI::Screens::GiftData> {
    static constexpr const char* TypeName = "Quorvi.Trundle.UI.Screens.GiftData";
    static void ToObject(const Quorvi::Trundle::UI::Screens::GiftData& d, engine::nrbf::Object& o) {
        o["ID"] = std::int32_t{d.ID};
        o["progress"] = d.progress;
        o["isDefault"] = d.isDefault;
    }
    static Quorvi::Trundle::UI::Screens::GiftData FromObject(const engine::nrbf::Object& o) {
        Quorvi::Trundle::UI::Screens::GiftData d;
        d.ID = std::get<std::int32_t>(o["ID"]);
        d.progress = std::get<float>(o["progress"]);
        d.isDefault = std::get<bool>(o["isDefault"]);
        return d;
    }
};

template <>
struct RecordTraits<UI::ShopTool::Main::Additional::ItemState>
    : EnumRecordTraits<UI::ShopTool::Main::Additional::ItemState> {
    static constexpr const char* TypeName = "UI.ShopTool.Main.Additional.ItemState";
};

}  // namespace Quorvi::SDK::Systems
