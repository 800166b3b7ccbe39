#pragma once
// A static model of the level: a transform, a skin and make-up of a cached
// definition, a LOD choice, a blend value and a flag byte, but no skeleton of
// its own: it is drawn through its definition's skeleton by the model manager's
// mesh queue. Stand-in until the static model lands in full: it chooses LOD 0
// (or the LOD index set), and its segment tests find nothing.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cModelDef;
class cModelLOD;
class cModelMakeup;
class cModelSkin;
struct tRayHit;

class cModelStatic
{
public:
    static constexpr uint8_t FLAG_MODEL = 0x1;  // passed on as the renderer's model flag
    static constexpr uint16_t NO_DECAL = 0xFFFF;

    cModelStatic();
    virtual ~cModelStatic() = default;
    cModelStatic(const cModelStatic&) = delete;
    cModelStatic& operator=(const cModelStatic&) = delete;

    // The skin and make-up the name gives (skin path, then "$" and the make-up);
    // false, nothing changed, when the definition has no such skin or make-up.
    virtual bool SetSkin(cModelDef* def, const char* name, int flags);
    // The rotation rows of the transform.
    void SetRot(const float* rows);
    void SetRot(const tVect3* angles);
    // Scales the rows; a component of exactly 1.0 leaves its row alone.
    void SetScale(const tVect3* scale);
    virtual cModelLOD* GetCurrentLOD();
    // Queues the meshes of the current LOD with the model manager.
    virtual void Draw(uint32_t flags);
    // The make-up's blend word, 0 without a skin.
    uint32_t GetBlend() const;
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags) { return 0; }
    // Nonzero: the model does not block the segment.
    virtual int Point2Point(const tVect3* from, const tVect3* to, int flags) { return 1; }

    float m_TM[16];
    uint16_t m_wIndex = 0;
    cModelSkin* m_pSkin = nullptr;
    cModelMakeup* m_pMakeup = nullptr;
    int32_t m_nLOD = -1;
    uint8_t m_byFlags = 0;
    uint16_t m_wDecal = NO_DECAL;
    float m_fBlend = 1.0f;
};
