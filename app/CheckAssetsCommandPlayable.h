#pragma once
// What `trundle check-assets` asks of a folder beyond every file loading: that
// the game can be played from it. The game starts in the Boot scene and plays
// the levels of the catalogue (data/Levels.json), so a folder without either,
// a catalogue naming a scene that is not there, or one without a main level
// would fail a player who starts the game.
#include <string>
#include <vector>

#include "engine/reflect/AssetCheck.h"

// The problems of the folder Application::AssetsDir(), checked in the current
// world, one message each naming the file and the cause. `loaded` is the
// per-file check already made, so a file it found bad is not reported twice.
std::vector<std::string> CheckPlayable(const engine::AssetCheckResult& loaded);
