#pragma once
// The level's grid path finder (the level file's CHUNK_PATH and CHUNK_PATHEXTRA).
// Stand-in until navigation lands: see PathFinder.h.

#include "engine/nav/PathFinder.h"

class cPathGrid : public cPathFinder
{
public:
    int GetKind() const override { return KIND_GRID; }
    void SetLevel(cBspTree* level) { m_pLevel = level; }
    // Reads the extra data of CHUNK_PATHEXTRA; 0 on failure.
    virtual int LoadExtra(cFile* file) { return 0; }
    virtual void SaveExtra(std::string& body) const {}
    virtual void Scale(float factor) {}

    cBspTree* m_pLevel = nullptr;
};
