// The rigid world's save and its geometries' records: the first byte picks the
// world or a geometry kind. A loaded world saves, loads again to no more than it
// held and steps; a loaded geometry saves, loads again byte for byte, and gives its bound
// and volume at the origin.

#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "Records.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/world/PhysWorld.h"

namespace {

void World(const uint8_t* data, size_t size)
{
    cPhysWorld world, again;
    world.InitContactList();
    fuzz::Fill(world, data, size);
    const std::string first = fuzz::Saved(world);
    fuzz::Fill(again, first.data(), first.size());
    // A body keeps the type word its own block carried, which may be one the
    // world refuses: the copy then holds as much as comes before it.
    if (again.m_nBodies > world.m_nBodies || again.m_nJoints > world.m_nJoints)
        abort();
    for (int step = 0; step < 2; step++) {
        world.Update(0.03f);
        again.Update(0.03f);
    }
    world.Clear();
    again.Clear();
}

std::unique_ptr<cCollGeom> MakeGeom(int kind)
{
    switch (kind) {
    case COLL_GEOM_PLANE: return std::make_unique<cCollPlane>();
    case COLL_GEOM_BOX: return std::make_unique<cCollBox>();
    case COLL_GEOM_SPHERE: return std::make_unique<cCollSphere>();
    case COLL_GEOM_CYLINDER: return std::make_unique<cCollCylinder>();
    default: return std::make_unique<cCollTxGeom>();
    }
}

void Geom(int kind, const uint8_t* data, size_t size)
{
    std::unique_ptr<cCollGeom> geom = MakeGeom(kind), again = MakeGeom(kind);
    fuzz::Fill(*geom, data, size);
    fuzz::ReloadSame(*geom, *again);
    static const float origin[4] = {}, identity[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    again->SetPos(origin);
    again->SetRot(identity);
    again->m_dwFlags &= ~uint32_t(COLL_GEOM_BOUND_VALID);
    fuzz::Keep(again->GetBound().max.x + again->GetVolume());
}

} // namespace

// Byte 0 picks the world, 1 to 5 a geometry kind (plane, box, sphere, cylinder, wrapper).
void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int kind = data[0] % 6;
    if (kind == 0)
        World(data + 1, size - 1);
    else
        Geom(kind, data + 1, size - 1);
}
