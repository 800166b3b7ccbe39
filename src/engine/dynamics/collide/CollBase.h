#pragma once
// The root of the collision shapes: of the point-mass layer's collision models and
// of the rigid world's geometries. Load and Save answer -1 here: nothing moved.

struct tAABB;
class cStream;

class cCollBase
{
public:
    cCollBase() = default;
    virtual ~cCollBase() = default;
    cCollBase(const cCollBase&) = delete;
    cCollBase& operator=(const cCollBase&) = delete;

    virtual int Load(cStream* stream) { return -1; }
    virtual int Save(cStream* stream) { return -1; }
    virtual void GetAABB(tAABB* box) {}
    // The drawing hook; no collision model draws.
    virtual void Draw() {}
};
