#pragma once
// The level's vegetation as actors and the level's script class feed it: the
// game client keeps the table and bends the bushes, and offers it
// (Offered<cVegetation>) while it exists.

#include "game/base/core/Offered.h"

class cObjEntity;
struct tOOBB;

class cVegetation
{
public:
    virtual ~cVegetation() = default;
    // The vegetation table. The script's n is not used: records are numbered in
    // the order they are added; a 17th and later type is ignored.
    virtual void BeginVeget() = 0;
    virtual void AddBush(const char* name, int n, float bend1, float bend2) = 0;
    virtual void AddWaterBush(const char* name, int n, float bend1, float bend2, float water) = 0;
    // Hands the table to the loaded level, then frees it; nothing without a table.
    virtual void EndVeget() = 0;
    // Each moving entity once a frame, with its world box (null: it bends nothing);
    // the unused pair is passed as 0.
    virtual void UpdateBushes(cObjEntity* entity, const tOOBB* box, int unused1, int unused2) = 0;
    virtual void AddProjectiveShader(const char* name) = 0;
};

// Offered<cVegetation>(): null while nothing offers it.
inline cVegetation* Vegetation()
{
    return Offered<cVegetation>();
}
