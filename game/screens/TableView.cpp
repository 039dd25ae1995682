#include "game/screens/TableView.h"

namespace Quorvi::Trundle::UI::FinishTable {

void TableView::ExposeState(engine::Json& out) const {
    engine::Json names = engine::Json::array();
    for (const auto& r : characterData) {
        if (const auto* d = r.Get())
            names.push_back(d->gameObject()->name());
        else
            names.push_back(nullptr);
    }
    out["characterData"] = names;
}

}  // namespace Quorvi::Trundle::UI::FinishTable
