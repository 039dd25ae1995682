#pragma once
// Enumerations of the car model.
#include "engine/reflect/Type.h"

namespace Quorvi::Trundle::Enums {

// Which visual feedback a car plays.
enum class CarModifiersEffect { Squash = 0, SquashEasy = 1, ReduceSizeFast = 2 };

// What took a dude off its car, and so how it leaves: knocked off
// (Kicker, Gate: it falls), melted (Lava: it sinks), washed away (Shower),
// or stopped by a wall (Wall: it stays where it was let go).
enum class ObstacleType { Kicker = 0, Wall = 1, Gate = 2, Lava = 3, Shower = 4 };

// The colour presets of cars and their dudes.
enum class MaterialColorType { Default = 0, Blue = 1, Red = 2, Yellow = 3, Azure = 4, DarkGreen = 5, Green = 6, Violet = 7 };

// What a multiplier gate does to the pushers of a car driving through it.
enum class GateActionType { Add = 0, Remove = 1, Multiply = 2 };

}  // namespace Quorvi::Trundle::Enums

ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::CarModifiersEffect,
                  {{Quorvi::Trundle::Enums::CarModifiersEffect::Squash, "Squash"},
                   {Quorvi::Trundle::Enums::CarModifiersEffect::SquashEasy, "SquashEasy"},
                   {Quorvi::Trundle::Enums::CarModifiersEffect::ReduceSizeFast, "ReduceSizeFast"}});
ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::MaterialColorType,
                  {{Quorvi::Trundle::Enums::MaterialColorType::Default, "Default"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Blue, "Blue"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Red, "Red"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Yellow, "Yellow"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Azure, "Azure"},
                   {Quorvi::Trundle::Enums::MaterialColorType::DarkGreen, "DarkGreen"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Green, "Green"},
                   {Quorvi::Trundle::Enums::MaterialColorType::Violet, "Violet"}});
ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::ObstacleType,
                  {{Quorvi::Trundle::Enums::ObstacleType::Kicker, "Kicker"},
                   {Quorvi::Trundle::Enums::ObstacleType::Wall, "Wall"},
                   {Quorvi::Trundle::Enums::ObstacleType::Gate, "Gate"},
                   {Quorvi::Trundle::Enums::ObstacleType::Lava, "Lava"},
                   {Quorvi::Trundle::Enums::ObstacleType::Shower, "Shower"}});
ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::GateActionType,
                  {{Quorvi::Trundle::Enums::GateActionType::Add, "Add"},
                   {Quorvi::Trundle::Enums::GateActionType::Remove, "Remove"},
                   {Quorvi::Trundle::Enums::GateActionType::Multiply, "Multiply"}});
