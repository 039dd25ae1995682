#pragma once
// NavMeshSurface: marks its object's geometry for the navigation mesh.
//
// A box (size = full extents, like BoxCollider) or a plane (size x and z,
// like the Plane primitive, facing the object's up), placed by the object's
// transform. Walkable surfaces become mesh where they face up gently enough
// and have headroom; a non-walkable one (a wall, a crate) only blocks.
#include "engine/core/Behaviour.h"

namespace engine {

enum class NavMeshSurfaceShape { Box, Plane };

class NavMeshSurface : public Behaviour {
public:
    NavMeshSurfaceShape shape = NavMeshSurfaceShape::Box;
    Vector3 size{1, 1, 1};     // metres, local; a plane uses x and z (the Plane primitive is 10 x 10)
    Vector3 center{0, 0, 0};   // local offset
    bool walkable = true;
    int area = 0;              // 0..15

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("shape", &NavMeshSurface::shape)
            .Add("size", &NavMeshSurface::size)
            .Add("center", &NavMeshSurface::center)
            .Add("walkable", &NavMeshSurface::walkable)
            .Add("area", &NavMeshSurface::area);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    int listIndex_ = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::NavMeshSurfaceShape, {{engine::NavMeshSurfaceShape::Box, "Box"},
                                                {engine::NavMeshSurfaceShape::Plane, "Plane"}});
