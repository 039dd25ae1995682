#pragma once
// Builds game objects from scene and prefab JSON.
//
// An object:
//   {"id": 3, "name": "Car", "tag": "Player", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "CarModel", "id": 30, "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// A prefab instance:
//   {"id": 5, "prefab": "prefabs/Dude.json", "name": ..., "position": ..., ...,
//    "overrides": [{"target": 12, "fields": {...}},               (component id 12 in the prefab)
//                  {"target": 2, "active": false, "name": "B"}],  (object id 2 in the prefab)
//    "addComponents": [{"target": 2, "components": [component, ...]}],
//    "addChildren": [{"target": 2, "children": [object, ...]}]}
// Added components and children are this file's own: their ids are plain ids
// of this file, and they are read and checked as in an object's own lists.
// A prefab that holds an instance carries what that instance adds; an
// instance of the outer prefab names them by the outer prefab's ids
// ({"ref": "20/50"}), and the inner instance's root by its instance id.
// References: {"ref": 3} names object or component id 3 of this file;
// {"ref": "5/12"} names id 12 inside the prefab instance with id 5;
// {"asset": "data/Levels.json"} names an asset; null is absent.
//
// Everything is built detached and asleep; the caller attaches the roots to a
// scene, which wakes them. Any error throws LoadError naming file, object and
// field, after destroying whatever was built: nothing is left half-way.
#include <string>
#include <vector>

#include "engine/reflect/Type.h"

namespace engine {

class GameObject;

// Limits that keep a hostile file an error rather than a stack overflow: the
// loader, the clone and the destruction of a hierarchy, and the JSON value's
// own copy and dump, all go one call deeper per level.
constexpr int kMaxJsonDepth = 512;    // arrays and objects inside each other, in one file
constexpr int kMaxObjectDepth = 200;  // objects under each other, prefab instances' insides included

std::vector<GameObject*> BuildObjects(const Json& objects, const std::string& file);
GameObject* BuildPrefab(const Json& root, const std::string& file);
// The roots of a scene file's text ({"objects": [...]}), built as above.
std::vector<GameObject*> BuildScene(const std::string& text, const std::string& file);

// Parses JSON text, turning every fault (syntax, a number beyond a double,
// nesting deeper than kMaxJsonDepth) into LoadError naming the file.
Json ParseJson(const std::string& text, const std::string& file);

}  // namespace engine
