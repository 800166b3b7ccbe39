// The volumetric light's drawing: each particle a camera-facing square at its
// point on its chord, faded in and out along it, with a second texture pair
// projected through the light's projector; all of them in one batch.

#include <cmath>

#include "common/objects/ObjVolumetricLight.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"

namespace {

// Used as the mesh transform in Draw, because the vertices are already in world space when they
// are submitted.
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

bool FloatNearlyEqual(float a, float b)
{
    return std::fabs(a - b) < 0.02f;
}

// -1 when d lies along x (no sine or cosine about it); otherwise the sine and
// cosine of its turn about x, and its length in the y-z plane.
int SinCosFromDir(const tVect3& d, float* sine, float* cosine, float* x, float* length)
{
    const float h = std::sqrt(d.y * d.y + d.z * d.z);
    *x = d.x;
    if (h == 0.0f) {
        *length = 0.0f;
        // The sine and cosine are left untouched here, so the caller has to give them starting
        // values.
        return -1;
    }
    *sine = d.y / h;
    *cosine = d.z / h;
    *length = h;
    return 0;
}

} // namespace

// Turns v from a square's local frame so that local +z points along d. d must have unit length, or
// the result is stretched as well as turned. For d = (0, 0, 1), h is 1, sine 0 and cosine 1, and v
// comes back unchanged.
void RotateToDir(tVect3* v, const tVect3& d)
{
    const bool yz0 = FloatNearlyEqual(d.y, 0.0f) && FloatNearlyEqual(d.z, 0.0f);
    // Close to the x axis the y-z direction is too short to divide by, so a plain quarter turn is
    // used: d = (1, 0, 0) sends (0, 0, 1) to (1, 0, 0).
    if (yz0 && !FloatNearlyEqual(d.x, 0.0f)) {
        *v = tVect3(d.x * v->z, v->y, -d.x * v->x);
        return;
    }
    // A direction near zero in all three parts gives no turn.
    if (yz0)
        return;
    float sine = 0.0f, cosine = 1.0f, x = 0.0f, h = 0.0f;
    SinCosFromDir(d, &sine, &cosine, &x, &h);
    const float x1 = h * v->x + d.x * v->z;
    const float z1 = h * v->z - d.x * v->x;
    *v = tVect3(x1, cosine * v->y + sine * z1, cosine * z1 - sine * v->y);
}

// Rises over the first 34 percent of the travel time, holds 1, then falls over the last 34
// percent. With a travel time of 10 the window is 3.4: time 1.7 gives 0.5, time 5 gives 1, and
// time 8.3 gives 1 - 1.7 / 3.4 = 0.5.
float cObjVolumetricLight::Fade(const tParticle& particle)
{
    const float window = particle.m_fTravelTime * 0.34f;
    // The floor of 1 keeps a travel time of 0 from dividing by zero.
    const float divisor = window > 1.0f ? window : 1.0f;
    if (particle.m_fTime < window)
        return particle.m_fTime / divisor;
    if (particle.m_fTime > particle.m_fTravelTime - window)
        return 1.0f - (particle.m_fTime - (particle.m_fTravelTime - window)) / divisor;
    return 1.0f;
}

// Reads the vertex's position, so m_vPos must be filled in before the call.
void cObjVolumetricLight::ComputeProjectedST(tVertex* vertex) const
{
    const tVect3& q = vertex->m_vPos;
    const float* v = m_mView;
    const tVect3 p(q.x * v[0] + q.y * v[4] + q.z * v[8] + v[12], q.x * v[1] + q.y * v[5] + q.z * v[9] + v[13],
                   q.x * v[2] + q.y * v[6] + q.z * v[10] + v[14]);
    const float w = 2.0f * (p.z * m_mProj[10] + m_mProj[14]);
    vertex->m_afST[0] = 0.5f + p.x * m_mProj[0] / w;
    vertex->m_afST[1] = 0.5f - p.y * m_mProj[5] / w;
}

void cObjVolumetricLight::Draw()
{
    guard(cObjVolumetricLight::Draw);
    if (!IsClientHalf() || !g_pRender)
        return;
    g_pRender->SetShader(m_nShader);
    if (m_nParticles <= 0 || !m_pParticles || !m_pVertices)
        return;
    const tVect3 camera = g_pRender->GetCamera().GetPosition();
    const float s = m_fParticleSize;
    const tVect3 corners[4] = { tVect3(-s, s, 0), tVect3(-s, -s, 0), tVect3(s, s, 0), tVect3(s, -s, 0) };
    const float uvs[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    constexpr int kOrder[6] = { 0, 1, 2, 2, 1, 3 };
    for (int i = 0; i < m_nParticles; ++i) {
        const tParticle& particle = m_pParticles[i];
        const float f = particle.m_fTravelTime > 0.0f ? particle.m_fTime / particle.m_fTravelTime : 0.0f;
        const tVect3 at(particle.m_vStart.x + (particle.m_vEnd.x - particle.m_vStart.x) * f,
                        particle.m_vStart.y + (particle.m_vEnd.y - particle.m_vStart.y) * f,
                        particle.m_vStart.z + (particle.m_vEnd.z - particle.m_vStart.z) * f);
        tVect3 toCamera;
        VecSub(&toCamera, &camera, &at);
        // With the camera exactly on the particle the vector stays zero, and RotateToDir then
        // leaves the corners unturned.
        if (const float length = VecLength(&toCamera); length != 0.0f)
            VecScale(&toCamera, 1.0f / length);
        // The product has to stay within 0..1, since the byte cast keeps only the low eight bits.
        // A fade of 0.5 at opacity 0.8 gives 102.
        const uint8_t alpha = uint8_t(int32_t(Fade(particle) * m_fOpacity * 255.0f));
        tVertex quad[4];
        for (int c = 0; c < 4; ++c) {
            tVect3 corner = corners[c];
            RotateToDir(&corner, toCamera);
            quad[c].m_vPos = tVect3(corner.x + at.x, corner.y + at.y, corner.z + at.z);
            quad[c].m_vNormal = tVect3(0.0f, 0.0f, -1.0f);
            quad[c].m_dwColour = uint32_t(alpha) << 24 | 0x00FFFFFFu;
            quad[c].m_afUV[0] = uvs[c][0];
            quad[c].m_afUV[1] = uvs[c][1];
            ComputeProjectedST(&quad[c]);
        }
        for (int k = 0; k < 6; ++k)
            m_pVertices[size_t(i) * 6 + size_t(k)] = quad[kOrder[k]];
    }
    g_pRender->DrawMesh(m_pVertices, 6 * m_nParticles, 2 * m_nParticles, kIdentity, m_nShader,
                        RENDER_VERTEX_PRELITBSP, RENDER_PRIM_TRILIST);
    g_pRender->Flush();
    unguard;
}
