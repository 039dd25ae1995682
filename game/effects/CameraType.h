#pragma once
// Which camera is showing the car: the shop's or the race's. Light presets
// are keyed by it.
#include "engine/reflect/Type.h"

namespace Quorvi::Trundle::Enums {

enum class CameraType { Shop = 0, Game = 1 };

}  // namespace Quorvi::Trundle::Enums

ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::CameraType, {{Quorvi::Trundle::Enums::CameraType::Shop, "Shop"},
                                                       {Quorvi::Trundle::Enums::CameraType::Game, "Game"}});
