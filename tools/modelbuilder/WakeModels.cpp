#include "tools/modelbuilder/WakeModels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "tools/modelbuilder/SampleSkins.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace tools {

namespace {

constexpr float kPi = 3.14159265f;
const tVect3 kUp(0.0f, 1.0f, 0.0f);

struct tChevron
{
    float m_fLength;            // from the tip back along -z
    float m_fSpread;            // half the width at the back
    float m_fNear, m_fFar;      // a band's width at the tip and at the back
    float m_fCrest;             // the crest's height at the tip; half that at the back
    int m_nSteps;
    float m_fRepeats;           // texture repeats along a band
};

constexpr tChevron kBowWave = { 5.0f, 3.0f, 0.5f, 1.2f, kWakeCrest, 6, 3.0f };
constexpr tChevron kBackWave = { 3.0f, 2.0f, 0.4f, 0.9f, 0.3f, 4, 2.0f };

// An ellipse's band round the hull: its half axes across (x) and along (z) at the inner and
// outer edge, its middle along z.
struct tRing
{
    float m_fInnerX, m_fInnerZ, m_fOuterX, m_fOuterZ;
    float m_fMiddleZ;
    int m_nSectors;
    float m_fRepeats;  // texture repeats round the ring
};

// Clear of the sample boat's hull (1.1 m a side, from 1.9 m astern to 3.6 m ahead).
constexpr tRing kStillRing = { 1.35f, 3.0f, 2.2f, 3.9f, 0.85f, 32, 8.0f };

using tVerts = std::vector<tMeshVertex>;
using tTris = std::vector<uint16_t>;

// Rows of three vertices (edge, middle, edge) into quads between each row and the next.
void Bands(int rows, uint16_t first, tTris& tris)
{
    for (int r = 0; r + 1 < rows; ++r)
        for (int k = 0; k < 2; ++k) {
            const uint16_t a = uint16_t(first + r * 3 + k), b = uint16_t(a + 3);
            tris.insert(tris.end(), { a, uint16_t(a + 1), uint16_t(b + 1), a, uint16_t(b + 1), b });
        }
}

void Chevron(const tChevron& c, tVerts& verts, tTris& tris)
{
    for (float side : { -1.0f, 1.0f }) {
        // The band's centre line runs from the tip to (side x spread, -length); across it
        // lies the horizontal perpendicular.
        const float length = std::sqrt(c.m_fSpread * c.m_fSpread + c.m_fLength * c.m_fLength);
        const tVect3 across(c.m_fLength / length, 0.0f, side * c.m_fSpread / length);
        const uint16_t first = uint16_t(verts.size());
        for (int i = 0; i <= c.m_nSteps; ++i) {
            const float t = float(i) / float(c.m_nSteps);
            const tVect3 centre(side * c.m_fSpread * t, 0.0f, -c.m_fLength * t);
            const float half = 0.5f * (c.m_fNear + (c.m_fFar - c.m_fNear) * t);
            const float v = t * c.m_fRepeats;
            const tVect3 inner(centre.x - across.x * half, 0.0f, centre.z - across.z * half);
            const tVect3 outer(centre.x + across.x * half, 0.0f, centre.z + across.z * half);
            const tVect3 crest(centre.x, c.m_fCrest * (1.0f - 0.5f * t), centre.z);
            verts.push_back({ inner, kUp, 0.0f, v });
            verts.push_back({ crest, kUp, 0.5f, v });
            verts.push_back({ outer, kUp, 1.0f, v });
        }
        Bands(c.m_nSteps + 1, first, tris);
    }
}

void Ring(const tRing& r, tVerts& verts, tTris& tris)
{
    // The last row closes the ring on the first's place, with its own v.
    for (int i = 0; i <= r.m_nSectors; ++i) {
        const float t = float(i) / float(r.m_nSectors);
        const float a = 2.0f * kPi * t;
        const float x = std::sin(a), z = std::cos(a);
        const float v = t * r.m_fRepeats;
        for (const float u : { 0.0f, 0.5f, 1.0f }) {
            const float across = r.m_fInnerX + (r.m_fOuterX - r.m_fInnerX) * u;
            const float along = r.m_fInnerZ + (r.m_fOuterZ - r.m_fInnerZ) * u;
            verts.push_back({ tVect3(x * across, 0.0f, r.m_fMiddleZ + z * along), kUp, u, v });
        }
    }
    Bands(r.m_nSectors + 1, 0, tris);
}

void WakeMesh(const tWakeModel& model, tVerts& verts, tTris& tris)
{
    if (strcmp(model.m_pszKind, "s") == 0)
        Ring(kStillRing, verts, tris);
    else
        Chevron(strcmp(model.m_pszKind, "f") == 0 ? kBowWave : kBackWave, verts, tris);
}

// The mesh's extent in the bone's space.
tAABB WakeModelBound(const tWakeModel& model)
{
    tVerts verts;
    tTris tris;
    WakeMesh(model, verts, tris);
    tAABB box(verts[0].m_vPos, verts[0].m_vPos);
    for (const tMeshVertex& v : verts) {
        box.min = tVect3(std::min(box.min.x, v.m_vPos.x), std::min(box.min.y, v.m_vPos.y), std::min(box.min.z, v.m_vPos.z));
        box.max = tVect3(std::max(box.max.x, v.m_vPos.x), std::max(box.max.y, v.m_vPos.y), std::max(box.max.z, v.m_vPos.z));
    }
    return box;
}

} // namespace

void BuildWakeModel(const tWakeModel& model, cModelDef& def)
{
    BuildOneBoneModel(def, model.m_pszModel, WakeModelBound(model));
}

void BuildWakeSkin(const tWakeModel& model, cModelDef& def, cModelSkin& skin)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    cModelMakeup* makeup = skin.CreateMakeup();
    makeup->SetName("Default");
    makeup->AddShader(model.m_pszShader);
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    tVerts verts;
    tTris tris;
    WakeMesh(model, verts, tris);
    lod->AddMesh(TriangleMesh("root", verts, tris, 0));
}

} // namespace tools
