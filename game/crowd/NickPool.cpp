#include "game/crowd/NickPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Quorvi::ProjectSpecific::CarCharacter {

std::string NickPool::GetName() {
    if (nicknames.empty()) {
        // A pool of one name holds it as the previous one: it is the only
        // name there is, so it is given again.
        if (!previousNick.empty()) return previousNick;
        engine::Log::Error("NickPool: no nicknames to give");
        return {};
    }
    int i = engine::Random::Range(0, static_cast<int>(nicknames.size()));
    std::string name = nicknames[static_cast<size_t>(i)];
    nicknames.erase(std::find(nicknames.begin(), nicknames.end(), name));
    if (!previousNick.empty()) nicknames.push_back(previousNick);
    previousNick = name;
    return name;
}

NickPool::~NickPool() {
    if (!previousNick.empty()) nicknames.push_back(previousNick);
}

}  // namespace Quorvi::ProjectSpecific::CarCharacter
