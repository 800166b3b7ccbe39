#pragma once
// A chain body that can build itself as a grid: five by five particles one unit
// apart at z = 0, an empty nested cloth as model 25, and 40 rigid links between
// the neighbours of each row and of each column, their lengths left at 0 for the
// owner to set. Made from type flags it is empty until built or loaded.

#include "engine/physics/pointmass/PhysComplex.h"

class cPhysCloth : public cPhysComplex
{
public:
    static constexpr int GRID = 5;

    cPhysCloth() { m_dwTypeFlags |= PHYS_MODEL_CLOTH; }
    void Draw() override {}
    // Refused, with a warning, on a cloth that holds models: the grid's indices would be wrong.
    virtual void Create();
};
