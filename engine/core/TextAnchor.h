#pragma once
// Where content sits in its box: texts in UI rectangles, UI layout groups'
// children, and 3D text labels around their object. One enum for all of
// them, so UI and world text can be used side by side.
#include "engine/reflect/Type.h"

namespace engine {

// Row by row from the top: index % 3 is the column (left, centre, right),
// index / 3 the row (upper, middle, lower).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {{engine::TextAnchor::UpperLeft, "UpperLeft"},
                                       {engine::TextAnchor::UpperCenter, "UpperCenter"},
                                       {engine::TextAnchor::UpperRight, "UpperRight"},
                                       {engine::TextAnchor::MiddleLeft, "MiddleLeft"},
                                       {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                                       {engine::TextAnchor::MiddleRight, "MiddleRight"},
                                       {engine::TextAnchor::LowerLeft, "LowerLeft"},
                                       {engine::TextAnchor::LowerCenter, "LowerCenter"},
                                       {engine::TextAnchor::LowerRight, "LowerRight"}});
