/*
 * Builds one table of record schemas and hands every caller the same instance. Member names and
 * types here have to agree with the ToObject and FromObject of the matching RecordTraits.
 */
#include "game/persistence/RecordTypes.h"

namespace Quorvi::SDK::Systems {

using engine::nrbf::ClassSchema;
using engine::nrbf::MemberType;
using engine::nrbf::PrimitiveType;

const engine::nrbf::TypeTable& RecordTypes() {
    // Built by the lambda on the first call, so the initialisation order of other statics does not
    // matter.
    static const engine::nrbf::TypeTable table = [] {
        engine::nrbf::TypeTable t;
        t.Add(ClassSchema{"Quorvi.Trundle.Data.CoinsData", kRecordLibrary, false,
                          {{"value", MemberType::Of(PrimitiveType::Int32)}}});
        t.Add(ClassSchema{"Quorvi.Trundle.UI.Screens.GiftData", kRecordLibrary, false,
                          {{"ID", MemberType::Of(PrimitiveType::Int32)},
                           {"progress", MemberType::Of(PrimitiveType::Single)},
                           {"isDefault", MemberType::Of(PrimitiveType::Boolean)}}});
        t.Add(ClassSchema::Enum("UI.ShopTool.Main.Additional.ItemState", kRecordLibrary));
        return t;
    }();
    return table;
}

}  // namespace Quorvi::SDK::Systems
