#pragma once
// NickPool: the display names bots draw from. A name is never given twice
// in a row: the name given is taken out of the list, and the previous one
// put back.
#include <string>
#include <vector>

#include "engine/reflect/Assets.h"

namespace Quorvi::ProjectSpecific::CarCharacter {

class NickPool : public engine::Asset {
public:
    std::vector<std::string> nicknames;
    std::string previousNick;  // runtime

    // A pool of a single name gives it every time; an empty pool has no
    // name to give: "" and an error in the log.
    std::string GetName();
    ~NickPool() override;

    static void Reflect(engine::Fields& f) { f.Add("nicknames", &NickPool::nicknames); }
};

}  // namespace Quorvi::ProjectSpecific::CarCharacter
