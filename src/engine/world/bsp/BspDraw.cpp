// The level's drawing, per view in two halves: the marking walks the tree with
// the camera's clip planes and the camera leaf's visibility row and fills the
// view with its visible leaves (and their surfaces), static models (faded by
// size class) and entities; the flush then draws those lists. Draw marks and
// query stamps stand in for clearing flags between views.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Saturate.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelStatic.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/water/PipelinePertRR.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspPasses.h"
#include "engine/world/bsp/BspTree.h"

// Most of these switches are tied to a bit of the draw-options word through the table in
// DrawSwitches. Their values are tested for zero or not zero, since setting the options stores the
// bit itself and not 1.
int32_t g_nBspDrawMode = BSP_DRAW_TEXTURE;
int32_t g_bBspDrawInvisible = 0;
float g_fBspInvisibleDistance = 10000.0f;
int32_t g_bBspMarkEntities = 0;
int32_t g_bLevelDrawTerrain = 1;
int32_t g_bLevelDrawSky = 1;
int32_t bspDrawDetail = 1;
int32_t bspUseLightmap = 1;
int32_t bspUseTexture = 1;
int32_t bspUseVis = 1;
int32_t bspDrawSky = 1;
int32_t bspDrawGrass = 1;
int32_t bspDrawRain = 1;
int32_t bspUnderWaterReflect = 0;
int32_t rDrawModelStatic = 1;
int32_t rDrawPlanes = 0;
int32_t rDrawBSPBound = 0;
int32_t g_bBspDrawAfterEntities = 1;
int32_t g_bBspDrawEntities = 1;
int32_t g_bBspMarking = 1;
int32_t g_bBspMainView = 1;
int32_t g_bBspProfilePresent = 1;
int32_t g_bBspMarkSurfaces = 1;
// Bits that exclude: a static model with any bit of A, or a leaf with any bit of B, is left out of
// the view. Draw copies both into the view before marking.
uint32_t g_dwBspPassFlagsA = 0;
uint32_t g_dwBspPassFlagsB = 0;
// Set only around the Draw call of the water reflection. It makes MarkSimple pick the reflection's
// model mask.
int32_t g_bBspDrawingReflection = 0;
int32_t g_bBspDrawNormals = 0;
int32_t g_bBspDrawZones = 0;
int32_t g_bBspDrawPortals = 0;
int32_t g_bBspDrawBrushes = 0;

bool BspDrawingMainPass()
{
    return g_dwBspPassFlagsA == 0 && g_dwBspPassFlagsB == 0 && !g_bBspDrawingReflection;
}

namespace {

// Six planes, numbered 0 to 5.
constexpr uint32_t kRootPlaneMask = 0x06543210;
// MarkModels fades a model by distance only if its flags under the mask equal BSP_MODEL_CTB, so
// bit 0x4000 has a say in that only in the reflection.
constexpr uint32_t kModelMaskMain = 0x10;
constexpr uint32_t kModelMaskReflection = 0x4010;
constexpr uint16_t kSurfNoGeometry = 0x8;

// The camera leaf last handed to a terrain, process-wide.
int s_nLastTerrainLeaf = -1;

// The switches of the draw-options word that the level's drawing does not read.
int32_t s_anUnread[32] = {};

struct tDrawSwitch
{
    uint32_t m_dwBit;
    int32_t* m_pValue;
};

// The single table behind both the reading and the writing of the options word, so the two cannot
// disagree on a bit. Bit 0x80000000 has no entry: it is dropped on setting and never reported.
const tDrawSwitch* DrawSwitches(size_t& count)
{
    static const tDrawSwitch switches[] = {
        { 0x1, &bspUseLightmap },
        { 0x2, &bspUseTexture },
        { 0x4, &bspDrawSky },
        { 0x8, &g_bLevelDrawSky },
        { 0x10, &rDrawBSPBound },
        { 0x20, &s_anUnread[5] },
        { 0x40, &bspDrawRain },
        { 0x80, &g_bBspDrawAfterEntities },
        { 0x100, &bspDrawGrass },
        { 0x200, &g_bLevelDrawTerrain },
        { 0x400, &bspDrawDetail },
        { 0x800, &g_bBspDrawPortals },
        { 0x1000, &s_anUnread[12] },
        { 0x2000, &g_bBspDrawBrushes },
        { 0x4000, &g_bBspDrawInvisible },
        { 0x8000, &g_bBspDrawZones },
        { 0x10000, &s_anUnread[16] },
        { 0x20000, &s_anUnread[17] },
        { 0x40000, &s_anUnread[18] },
        { 0x80000, &rDrawModelStatic },
        { 0x100000, &g_bBspDrawEntities },
        { 0x200000, &g_bBspDrawNormals },
        { 0x400000, &g_bBspMarking },
        { 0x800000, &bspUseVis },
        { 0x1000000, &g_bBspMainView },
        { 0x2000000, &g_bBspProfilePresent },
        { 0x4000000, &s_anUnread[26] },
        { 0x8000000, &s_anUnread[27] },
        { 0x10000000, &s_anUnread[28] },
        { 0x20000000, &s_anUnread[29] },
        { 0x40000000, &bspUnderWaterReflect },
    };
    count = sizeof switches / sizeof switches[0];
    return switches;
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Rows hold one bit per item, lowest bit first: item 10 is bit 2 of byte 1. The row must be long
// enough for the bit, as no length is checked.
bool RowHas(const uint8_t* row, int bit)
{
    return row[bit >> 3] & (1u << (bit & 7));
}

// The box is six floats, the minimum's x, y, z and then the maximum's, so an index of 0 to 2 picks
// from the minimum and 3 to 5 from the maximum.
void Corner(const float* box, const uint8_t (&index)[3], tVect3& corner)
{
    corner = tVect3(box[index[0]], box[index[1]], box[index[2]]);
}

// Tests the box against the planes the mask still names: false when one plane has it
// wholly outside; else the planes it still straddles, in order, go to out.
bool ClipMask(const tBspCullPlane (&planes)[6], const tAABB& bounds, uint32_t mask, uint32_t& out)
{
    // The mask holds the number of planes in its top byte and the plane numbers in four bits each
    // from the bottom. A box that still straddles planes 1 and 4 leaves 0x02000041.
    const float box[6] = { bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y, bounds.max.z };
    const int count = int(mask >> 24);
    uint32_t numbers = 0;
    int kept = 0;
    for (int k = 0; k < count && k < 6; ++k) {
        const uint32_t number = (mask >> (4 * k)) & 0xF;
        if (number >= 6)
            continue;
        const tBspCullPlane& plane = planes[number];
        tVect3 corner;
        Corner(box, plane.m_abNear, corner);
        // A plane's inside is where the dot product is below its distance. If even the innermost
        // corner reaches the distance, the whole box is outside and the other planes need no test.
        if (Dot(plane.m_vNormal, corner) >= plane.m_fDist)
            return false;
        Corner(box, plane.m_abFar, corner);
        // Only if the outermost corner goes past the plane can something inside the box cross it.
        // Otherwise the plane is dropped and not tested again for what the box contains.
        if (Dot(plane.m_vNormal, corner) > plane.m_fDist)
            numbers |= number << (4 * kept++);
    }
    // Zero means that the box is inside all the planes asked about, and callers take it as leave
    // to skip further tests.
    out = kept ? uint32_t(kept) << 24 | numbers : 0;
    return true;
}

// For boxes with nothing below them, where the narrowed mask is of no use.
bool CulledByMask(const tBspCullPlane (&planes)[6], const tAABB& bounds, uint32_t mask)
{
    uint32_t unused;
    return !ClipMask(planes, bounds, mask, unused);
}


// The largest squared distance of the tables stands for no limit.
int64_t Unbounded(int32_t d2)
{
    return d2 == 0x7FFFFFFF ? INT64_MAX : d2;
}

// Appends an entry to a chain threaded through the model list, with the member pointer choosing
// which of the two chains. Links only lead to later entries, so no link ever leads to entry 0, the
// value a fresh entry's next starts with.
template <class tList>
void LinkChain(tList& models, int32_t entry, int32_t& head, int32_t& tail, uint16_t tBspVisModel::*next)
{
    if (head == -1)
        head = entry;
    else
        models[size_t(tail)].*next = uint16_t(entry);
    tail = entry;
}

} // namespace

// Works out once per plane which box corner lies least far and which farthest along the normal, so
// that each box test costs a dot product and no sign checks. For the normal (0, -1, 0) the near y
// is index 4, the maximum, and the far y is index 1.
tBspCullPlane BspCullPlane(const tBspPlane& plane)
{
    tBspCullPlane cull{};
    cull.m_vNormal = plane.m_vNormal;
    cull.m_fDist = plane.m_fDist;
    for (int axis = 0; axis < 3; ++axis) {
        const bool positive = plane.m_vNormal[axis] >= 0.0f;
        cull.m_abNear[axis] = uint8_t(positive ? axis : axis + 3);
        cull.m_abFar[axis] = uint8_t(positive ? axis + 3 : axis);
    }
    return cull;
}

tBspPlane BspFrustumPlane(const cRenderCamera& camera, int index)
{
    const tRenderPlane& from = camera.m_aFrustum[index];
    tBspPlane plane{};
    plane.m_vNormal = from.m_vNormal;
    plane.m_fDist = from.m_fDist;
    // Type 3 says that the normal lies along no axis, so code that reads a single coordinate for
    // types 0 to 2 takes the full dot product instead.
    plane.m_wType = 3;
    plane.m_wSignBits = BspSignBits(from.m_vNormal);
    return plane;
}

// The caller's array must have room for six planes.
void FrustumCullPlanes(const cRenderCamera& camera, tBspCullPlane* planes)
{
    for (int i = 0; i < 6; ++i)
        planes[i] = BspCullPlane(BspFrustumPlane(camera, i));
}

// Takes the box as six floats, minimum first, and answers for one plane only. A box that just
// touches the plane from outside counts as culled.
bool cBspTree::Culled(const tBspCullPlane& plane, const float* box)
{
    tVect3 corner;
    Corner(box, plane.m_abNear, corner);
    return Dot(plane.m_vNormal, corner) >= plane.m_fDist;
}

uint32_t BspGetDrawOptions()
{
    size_t count = 0;
    const tDrawSwitch* switches = DrawSwitches(count);
    uint32_t options = 0;
    for (size_t i = 0; i < count; ++i)
        if (*switches[i].m_pValue)
            options |= switches[i].m_dwBit;
    return options;
}

void BspSetDrawOptions(uint32_t options)
{
    size_t count = 0;
    const tDrawSwitch* switches = DrawSwitches(count);
    // Every switch in the table is written, so a bit missing from options turns its switch off.
    // Start from BspGetDrawOptions to change just one.
    for (size_t i = 0; i < count; ++i)
        *switches[i].m_pValue = int32_t(options & switches[i].m_dwBit);
}

// Without a renderer the callers get a default camera that lives as long as the process, so the
// reference is valid either way.
const cRenderCamera& cBspTree::CurrentCamera()
{
    static const cRenderCamera s_Default;
    return g_pRender ? g_pRender->GetCamera() : s_Default;
}

void cBspTree::AllocViewBuffers(tBspView& view)
{
    // Rounded so that there is at least one word even for a level without surfaces. Draw takes an
    // empty set as a sign that the view has no buffers yet.
    view.m_SurfSet.assign((m_Surfs.size() + 32) / 32, 0);
    view.m_DrawZoneSet.assign((m_DrawZones.size() + 31) / 32, 0);
    // One entry per leaf, which is the most a tree walk can add if each leaf hangs from one node.
    // Draw compares this size with the leaf table and refuses the view when they differ.
    view.m_VisLeafs.assign(m_Leafs.size(), tBspVisLeaf{});
    view.m_Models.assign(std::min(m_StaticModels.size(), size_t(tBspView::MAX_MODELS)), tBspVisModel{});
    view.m_LeafRowBuffer.assign(VisRowBytes(), 0);
    view.m_ModelRowBuffer.assign(ModelRowBytes(), 0);
    // Until the first marking the view sees everything, rather than holding null row pointers.
    view.m_pLeafRow = AllLeafRow();
    view.m_pModelRow = AllModelRow();
    view.m_nVisLeafs = view.m_nModels = view.m_nEntities = 0;
}

void cBspTree::DrawMain()
{
    guard(cBspTree::DrawMain);
    ++m_nDraws;
    // The switch can be turned off through the draw options, so it is forced on for this draw and
    // put back afterwards.
    const int32_t mainView = g_bBspMainView;
    g_bBspMainView = 1;
    Draw();
    g_bBspMainView = mainView;
    unguard;
}

void cBspTree::Draw()
{
    guard(cBspTree::Draw);
    // The setting is changed for this draw only: with the eye below the water level and
    // bspUnderWaterReflect off, it is zero until the end.
    const int32_t waterReflect = rWaterReflect;
    if (!bspUnderWaterReflect && CurrentCamera().GetPosition().y < m_fWaterLevel)
        rWaterReflect = 0;
    // The reflection comes first because it marks and flushes the same view 0. The main draw then
    // refills that view, so the lists and counts left behind are those of the real camera.
    if (ShowsPipelineWater())
        DrawWaterReflection();
    Draw(0, 0, nullptr, -1, 0, nullptr);
    rWaterReflect = waterReflect;
    unguard;
}

// Decides whether the reflection is worth a second pass over the level: true at the first water
// model that is visible by leaf, by model row and by frustum. It changes no marks, so the drawing
// that follows is not affected.
bool cBspTree::ShowsPipelineWater()
{
    guard(cBspTree::ShowsPipelineWater);
    if (!m_nPipelineWaterModels || !rDrawModelStatic || !(g_nBspDrawMode & BSP_DRAW_TEXTURE))
        return false;
    const cRenderCamera& camera = CurrentCamera();
    const int cameraLeaf = GetLeaf(camera.GetPosition());
    const uint8_t* leafRow = AllLeafRow();
    const uint8_t* modelRow = AllModelRow();
    // With visibility off, without a cache or with the eye outside all leaves, the rows that show
    // everything stay in use.
    if (bspUseVis && cameraLeaf >= 0 && size_t(cameraLeaf) < m_Leafs.size() && m_pPvsCache) {
        const tPvsRow row = m_pPvsCache->GetRow(cameraLeaf);
        leafRow = row.m_pLeafRow;
        modelRow = row.m_pModelRow;
    }
    tBspCullPlane cull[6];
    FrustumCullPlanes(camera, cull);
    const int rowBits = VegModelCount();
    for (size_t l = 0; l < m_Leafs.size(); ++l) {
        const tBspLeaf& leaf = m_Leafs[l];
        if (!RowHas(leafRow, int(l)) || (leaf.m_wFlags & g_dwBspPassFlagsB))
            continue;
        for (int i = 0; i < leaf.m_wNumModels; ++i) {
            const uint16_t index = leaf.m_pModels[i];
            const tBspStaticModel& model = m_StaticModels[index];
            // The model row covers only the first VegModelCount() models. Those numbered above it
            // have no bit and pass on their leaf's visibility alone.
            if ((model.m_dwFlags & BSP_MODEL_PERT_WATER) && model.m_pInstance
                && (index >= rowBits || RowHas(modelRow, index)) && !(model.m_dwFlags & g_dwBspPassFlagsA)
                && !CulledByMask(cull, model.m_Bounds, kRootPlaneMask))
                return true;
        }
    }
    return false;
    unguard;
}

// Draws the level from the eye mirrored in the water level into the water's own target. Camera,
// detail level, pass flags and terrain state are saved or set here and put back at the end, so an
// early exit must come before the first change.
void cBspTree::DrawWaterReflection()
{
    guard(cBspTree::DrawWaterReflection);
    cPipelinePertRR* water = cPipelinePertRR::GetInstance();
    if (!water || !g_pRender || !water->SetRenderTarget())
        return;
    const float lodLevel = rLodLevel;
    rLodLevel = 1.0f;
    const cRenderCamera restore = g_pRender->GetCamera();
    cRenderCamera mirror = restore;
    const tVect3 at = restore.GetPosition();
    const bool below = at.y < m_fWaterLevel;
    if (m_pTerrain) {
        // Has to come before m_nWaterPass is set, since SetTerrainLeaf returns at once during a
        // water pass. The terrain thus keeps the real eye's leaf while the mirrored view is drawn.
        SetTerrainLeaf(-1, &at);
        m_pTerrain->m_bLodFrozen = 1;
        m_pTerrain->m_nWaterPass = below ? 1 : 2;
    }
    // The rotation conjugated by y -> -y stays a proper rotation.
    float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    mirror.GetRotation(matrix);
    // Of the rotation's nine entries just the four with a single y in row or column change sign.
    // matrix[5] has y in both, so its two changes cancel out.
    matrix[1] = -matrix[1];
    matrix[9] = -matrix[9];
    matrix[4] = -matrix[4];
    matrix[6] = -matrix[6];
    // Mirrors the height only: with the water at 10 and the eye at 12, the mirrored eye stands at
    // 8.
    const tVect3 mirrored(at.x, 2.0f * m_fWaterLevel - at.y, at.z);
    matrix[12] = mirrored.x;
    matrix[13] = mirrored.y;
    matrix[14] = mirrored.z;
    mirror.SetPosRot(matrix);
    // What stands on the other side of the water (a hull, the bed) is no part of its mirror image.
    ClipAtWaterPlane(mirror, m_fWaterLevel, !below);
    g_pRender->SetCamera(&mirror);
    // A mirrored eye under the ground above the water sees from the leaf at the surface.
    int32_t leaf = -1;
    float height = 0.0f;
    if (m_pTerrain && !below && m_pTerrain->GetHeight(&height, mirrored.x, mirrored.z) && height > mirrored.y)
        leaf = GetLeaf(tVect3(mirrored.x, height, mirrored.z));

    const uint32_t flagsA = g_dwBspPassFlagsA, flagsB = g_dwBspPassFlagsB;
    // The bits exclude, so the choice between 0x800 and 0x1000, and between 0x10 and 0x20 for
    // leaves, leaves out a different set depending on the side of the water the eye is on. Both
    // are cleared first so that an outer value does not linger.
    g_dwBspPassFlagsA = (flagsA & ~0x1800u) | 0x600u | (below ? 0x1000u : 0x800u);
    g_dwBspPassFlagsB = (flagsB & ~0x30u) | (below ? 0x20u : 0x10u);
    g_bBspDrawingReflection = 1;
    // With a surface leaf, visibility comes from that leaf. Otherwise Draw looks it up from the
    // mirrored camera's own position.
    Draw(0, 0, nullptr, -1, leaf >= 0 ? 1 : 0, leaf >= 0 ? &leaf : nullptr);
    g_bBspDrawingReflection = 0;
    g_dwBspPassFlagsA = flagsA;
    g_dwBspPassFlagsB = flagsB;
    if (m_pTerrain) {
        m_pTerrain->m_bLodFrozen = 0;
        m_pTerrain->m_nWaterPass = 0;
    }
    g_pRender->SetCamera(&restore);
    water->RestoreRenderTarget();
    rLodLevel = lodLevel;
    unguard;
}

// Moves the near plane of a perspective camera onto the water, so that the projection itself cuts
// away what lies on the other side. The camera is left as it was when any of the conditions fails.
void cBspTree::ClipAtWaterPlane(cRenderCamera& camera, float level, bool keepAbove)
{
    if (camera.IsParallel())
        return;
    // The plane in the camera's space: the camera matrix's second column, offset by the level.
    const float* c = camera.m_mCamera;
    const float sign = keepAbove ? 1.0f : -1.0f;
    // For a point in camera space this gives its height over the water, with the sign turned so
    // that the kept side is positive. At the eye itself it is plane[3]: an eye at 8 under water at
    // 10, keeping what is above, gives -2.
    const float plane[4] = { sign * c[1], sign * c[5], sign * c[9], sign * (c[13] - level) };
    // The camera must stand on the far side of the plane, which its near plane then becomes.
    if (plane[3] >= 0.0f)
        return;
    float* p = camera.m_mProj;
    // All three are divisors in the corner below.
    if (p[0] == 0.0f || p[5] == 0.0f || p[14] == 0.0f)
        return;
    // The frustum's far corner on the kept side keeps depth 1 there; points on the plane take depth 0.
    const float corner[4] = { (plane[0] > 0.0f ? 1.0f : plane[0] < 0.0f ? -1.0f : 0.0f) / p[0],
                              (plane[1] > 0.0f ? 1.0f : plane[1] < 0.0f ? -1.0f : 0.0f) / p[5], 1.0f,
                              (1.0f - p[10]) / p[14] };
    const float dot = plane[0] * corner[0] + plane[1] * corner[1] + plane[2] * corner[2] + plane[3] * corner[3];
    if (dot == 0.0f)
        return;
    // Only the depth column of the matrix is replaced, so points keep their place on the screen
    // and just their depth and clipping change.
    for (int row = 0; row < 4; ++row)
        p[4 * row + 2] = plane[row] / dot;
}

// Builds the matrix that mirrors row vectors in a plane, with the translation in the last row. The
// normal must have length 1. For the normal (0, 1, 0) at distance 10, y becomes 20 - y, so 12 goes
// to 8.
void cBspTree::BuildReflectionMatrix(const tBspPlane& plane, float (&out)[16])
{
    const tVect3& n = plane.m_vNormal;
    const float d = plane.m_fDist;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            out[row * 4 + column] = (row == column ? 1.0f : 0.0f) - 2.0f * n[row] * n[column];
        out[row * 4 + 3] = 0.0f;
        out[12 + row] = 2.0f * d * n[row];
    }
    out[15] = 1.0f;
}

// Draws the level as seen in a mirror and returns 1, or returns 0 when the request is turned down
// before the camera is touched. A depth of -1 becomes view index 0.
int cBspTree::DrawMirror(const tBspClipPlanes* planes, const uint8_t* mirror, int zone, int depth, uint32_t value)
{
    guard(cBspTree::DrawMirror);
    if (depth >= 0 || !mirror || !g_pRender)
        return 0;
    // The record comes as plain bytes, so its fields are copied out rather than read through a
    // cast pointer that might not be aligned.
    uint16_t planeIndex, count, first;
    memcpy(&planeIndex, mirror, 2);
    memcpy(&count, mirror + 8, 2);
    memcpy(&first, mirror + 10, 2);
    if (planeIndex >= m_Planes.size())
        return 0;
    const tBspPlane& plane = m_Planes[planeIndex];
    const tVect3& n = plane.m_vNormal;
    const float d = plane.m_fDist;
    const cRenderCamera restore = g_pRender->GetCamera();
    cRenderCamera reflected = restore;
    float reflection[16], matrix[16];
    BuildReflectionMatrix(plane, reflection);
    MatMulMat43(restore.m_mCamera, reflection, matrix);
    const tVect3 p = restore.GetPosition();
    // The eye's signed distance from the mirror. Going back twice that far along the normal puts
    // the eye as far behind the plane, and this replaces the translation from the matrix product.
    const float side = p.x * n.x + p.y * n.y + p.z * n.z - d;
    for (int axis = 0; axis < 3; ++axis)
        matrix[12 + axis] = p[axis] - 2.0f * side * n[axis];
    matrix[15] = 1.0f;
    reflected.SetPosRot(matrix);
    g_pRender->SetCamera(&reflected);

    tBspClipPlanes mirrored{};
    if (planes) {
        // The count is held to the size of the array, since it drives the loop that writes into
        // it.
        mirrored.m_nPlanes = std::clamp(planes->m_nPlanes, 0, int32_t(tBspClipPlanes::MAX_PLANES));
        for (int i = 0; i < mirrored.m_nPlanes; ++i) {
            const tBspPlane& from = planes->m_aPlanes[i];
            const float length = std::sqrt(from.m_vNormal.x * from.m_vNormal.x + from.m_vNormal.y * from.m_vNormal.y
                                           + from.m_vNormal.z * from.m_vNormal.z);
            // A normal of length zero gives a zero plane here instead of a division by zero.
            const float scale = length > 0.0f ? 1.0f / length : 0.0f;
            const tVect3 normal(from.m_vNormal.x * scale, from.m_vNormal.y * scale, from.m_vNormal.z * scale);
            const float dist = from.m_fDist * scale;
            // The plane's point closest to the origin stands for its position. Mirroring that
            // point and the normal separately, then taking their dot product, gives the mirrored
            // distance.
            const tVect3 q(normal.x * dist, normal.y * dist, normal.z * dist);
            const float qSide = q.x * n.x + q.y * n.y + q.z * n.z - d;
            const tVect3 q2(q.x - 2.0f * qSide * n.x, q.y - 2.0f * qSide * n.y, q.z - 2.0f * qSide * n.z);
            const float along = normal.x * n.x + normal.y * n.y + normal.z * n.z;
            const tVect3 normal2(normal.x - 2.0f * along * n.x, normal.y - 2.0f * along * n.y,
                                 normal.z - 2.0f * along * n.z);
            tBspPlane& to = mirrored.m_aPlanes[i];
            to = from;
            // The sign bits depend on the normal and are worked out again below from the mirrored
            // one.
            to.m_vNormal = normal2;
            to.m_fDist = q2.x * normal2.x + q2.y * normal2.y + q2.z * normal2.z;
            to.m_wSignBits = BspSignBits(normal2);
        }
    }
    // The run's leaves, as far as the level's records reach.
    constexpr int kMaxLeafs = 319;
    int32_t leafs[kMaxLeafs];
    int leafCount = 0;
    // Stops at the cap, at the run's end or at the table's end, whichever comes first. An empty
    // run passes null, and visibility then comes from the reflected camera's own leaf.
    for (int i = 0; i < count && leafCount < kMaxLeafs && size_t(first) + size_t(i) < m_ZoneLeafs.size(); ++i)
        leafs[leafCount++] = m_ZoneLeafs[size_t(first) + size_t(i)].m_nLeaf;
    Draw(uint32_t(depth + 1), value, planes ? &mirrored : nullptr, zone, leafCount, leafCount ? leafs : nullptr);
    g_pRender->SetCamera(&restore);
    return 1;
    unguard;
}

// Marks what the view sees and then flushes it. Without leafs, visibility comes from the camera's
// leaf; with them, from the union of theirs. Without planes, the camera's frustum is used.
void cBspTree::Draw(uint32_t index, uint32_t value, const tBspClipPlanes* planes, int zone, int leafCount,
                    const int32_t* leafs)
{
    guard(cBspTree::Draw);
    BspCount(BSP_LABEL_DRAW);
    // A view is drawn only with buffers made for this level's tables.
    if (index > 1 || m_aViews[index].m_SurfSet.empty() || m_aViews[index].m_VisLeafs.size() != m_Leafs.size())
        return;
    tBspView& view = m_aViews[index];
    // Only view 0 starts the totals again, so that a view 1 drawn after it adds its own.
    if (index == 0)
        m_nVisModels = m_nVisEntities = 0;
    view.m_dwModelMask = g_dwBspPassFlagsA;
    view.m_dwLeafMask = g_dwBspPassFlagsB;
    if (m_pTerrain)
        m_pTerrain->m_dwDrawFlags = uint32_t(g_nBspDrawMode);

    // With marking off, the flush draws the lists of the last marking again, so the camera can
    // move while the visible set stands still.
    if (g_bBspMarking) {
        const cRenderCamera& camera = CurrentCamera();
        const tVect3 position = camera.GetPosition();
        const int cameraLeaf = GetLeaf(position);
        view.m_nModels = 0;
        view.m_nChainAHead = view.m_nChainATail = view.m_nChainBHead = view.m_nChainBTail = -1;
        view.m_nEntities = 0;
        view.m_nVisLeafs = 0;
        if (g_pLightEngine) {
            g_pLightEngine->ReleaseAllDynamicLights();
            g_pLightEngine->ReleaseAllShadowShaders();
        }
        view.m_Opaque.Reset();
        view.m_DepthSorted.Reset();
        view.m_Translucent.Reset();

        if (!leafs) {
            GetViewRows(view, cameraLeaf);
            if (index == 0)
                SetTerrainLeaf(cameraLeaf, nullptr);
        } else {
            MergeViewRows(view, leafs, leafCount);
        }
        // Each marking gets a number of its own, which makes all marks of earlier views out of
        // date without touching a record.
        NewDrawCount();
        view.m_dwDrawMark = m_dwDrawCount;
        view.m_vPos = position;
        // Whole tenths of a unit for the models' distance test: 12.5 becomes 125. Saturating keeps
        // a far-off position from overflowing the integer.
        for (int axis = 0; axis < 3; ++axis)
            view.m_anPos[axis] = SaturateToInt32(double(position[axis]) * 10.0);
        std::fill(view.m_SurfSet.begin(), view.m_SurfSet.end(), 0u);
        std::fill(view.m_DrawZoneSet.begin(), view.m_DrawZoneSet.end(), 0u);

        // A caller's planes need their first six entries filled, because the cull planes below are
        // made from those six.
        if (planes) {
            view.m_Planes = *planes;
        } else {
            view.m_Planes.m_nPlanes = RENDER_PLANE_COUNT;
            for (int i = 0; i < RENDER_PLANE_COUNT; ++i)
                view.m_Planes.m_aPlanes[i] = BspFrustumPlane(camera, i);
        }
        // A change in the field of view alters how large things look at a given distance, so the
        // patch detail and the size class distances are worked out again.
        const bool reaimed = std::fabs(camera.m_fFov - m_fLastFov) > 0.01f;
        m_fLastFov = camera.m_fFov;
        if (g_bPatchLodRecompute || reaimed)
            PreparePatchLod();
        if (!m_StaticModels.empty()) {
            if (CTBClassesDirty())
                UpdateCTBClasses();
            if (CTBDistancesDirty() || reaimed) {
                MarkCTBDistancesDirty();
                UpdateCTBDistances();
            }
        }
        tBspCullPlane cull[6];
        for (int i = 0; i < 6; ++i)
            cull[i] = BspCullPlane(view.m_Planes.m_aPlanes[i]);
        // Must run before the patches are looked at, as it fills the list of visible leaves they
        // are taken from.
        MarkSimple(view, cull);
        // Reduced patch detail only once a quality level is chosen.
        if (g_nPatchQuality >= 0)
            for (int32_t l = 0; l < view.m_nVisLeafs; ++l) {
                const tBspLeaf& leaf = m_Leafs[size_t(view.m_VisLeafs[size_t(l)].m_nLeaf)];
                for (int i = 0; i < leaf.m_wNumPatches; ++i) {
                    tBspBezier& patch = m_Beziers[leaf.m_pPatches[i]];
                    // A patch can belong to several leaves. The mark makes sure that its detail is
                    // worked out once per view.
                    if (patch.m_dwDrawMark == view.m_dwDrawMark)
                        continue;
                    patch.m_dwDrawMark = view.m_dwDrawMark;
                    UpdatePatchLod(patch, position);
                }
            }
        if (index == 0 && m_pTerrain && g_bLevelDrawTerrain)
            m_pTerrain->Update(position);
        // Points into the view's own buffer, so it lasts only until that buffer is assigned anew.
        m_pLastVisLeafs = view.m_VisLeafs.data();
        m_nLastVisLeafs = view.m_nVisLeafs;
        if (index == 0)
            m_nVisLeafs = view.m_nVisLeafs;
    }

    // Mirroring turns the winding of triangles round, so the odd view flips the culling side. A
    // second flip after the flush gives back whatever value was there before.
    if (index & 1)
        g_bMirrorCull ^= 1;
    m_dwCurView = index;
    Flush(index);
    m_nVisModels += view.m_nModels;
    m_nVisEntities += view.m_Opaque.GetCount() + view.m_DepthSorted.GetCount() + view.m_Translucent.GetCount();
    if (index & 1)
        g_bMirrorCull ^= 1;
    unguard;
}

// The order matters: the new check count is the stamp that the models and entities are tested
// with, and the tree walk fills the leaf list that both of them read.
void cBspTree::MarkSimple(tBspView& view, const tBspCullPlane (&planes)[6])
{
    guard(cBspTree::MarkSimple);
    NewCheckCount();
    if (!m_Nodes.empty())
        MarkLeafsRec(0, view, planes, kRootPlaneMask);
    MarkModels(view, planes, g_bBspDrawingReflection ? kModelMaskReflection : kModelMaskMain);
    MarkEnts(view, planes);
    unguard;
}

// Child numbers of 0 and up are nodes and negative ones are leaves in complement, so -1 is leaf 0
// and -5 is leaf 4. A child of 0 means none, because node 0 is the root.
void cBspTree::MarkLeafsRec(int value, tBspView& view, const tBspCullPlane (&planes)[6], uint32_t mask)
{
    if (value >= 0) {
        const tBspNode& node = m_Nodes[size_t(value)];
        uint32_t childMask = 0;
        // A mask of 0 means that a parent was wholly inside, so the test is skipped and the 0 goes
        // on to everything below.
        if (mask && !ClipMask(planes, node.m_Bounds, mask, childMask))
            return;
        const tBspPlane& plane = m_Planes[node.m_wPlane];
        const float d = plane.m_wType < 3 ? view.m_vPos[plane.m_wType] : Dot(plane.m_vNormal, view.m_vPos);
        // The child on the eye's side is walked first, which puts the visible leaves in order from
        // front to back. An eye exactly on the plane counts as behind it.
        const int side = d <= plane.m_fDist ? 1 : 0;
        const int16_t children[2] = { node.m_nFront, node.m_nBack };
        if (children[side] != 0)
            MarkLeafsRec(children[side], view, planes, childMask);
        if (children[1 - side] != 0)
            MarkLeafsRec(children[1 - side], view, planes, childMask);
        return;
    }
    const int index = ~value;
    tBspLeaf& leaf = m_Leafs[size_t(index)];
    // The visibility row and the excluded leaf flags cost less than the box test, so they come
    // first.
    if (!RowHas(view.m_pLeafRow, index) || (leaf.m_wFlags & view.m_dwLeafMask))
        return;
    uint32_t leafMask = 0;
    if (mask && !ClipMask(planes, leaf.m_Bounds, mask, leafMask))
        return;
    if (size_t(view.m_nVisLeafs) >= view.m_VisLeafs.size())
        return;
    // The leaf's remaining planes are kept with it, so that its models and entities are tested
    // against those alone, or against none when it is wholly inside.
    view.m_VisLeafs[size_t(view.m_nVisLeafs++)] = { index, leafMask };
    leaf.m_dwDrawMark = view.m_dwDrawMark;
    if (!g_bBspMarkSurfaces)
        return;
    const size_t bits = view.m_SurfSet.size() * 32;
    for (int i = 0; i < leaf.m_wNumSurfs; ++i) {
        const tBspSurf& surf = m_Surfs[size_t(leaf.m_nFirstSurf + i)];
        if ((surf.m_dwFlags & kSurfNoGeometry) || surf.m_nDrawPos < 0 || size_t(surf.m_nDrawPos) >= bits)
            continue;
        // The set is indexed by draw position and not by surface number: position 70 is bit 6 of
        // word 2. A surface shared by leaves sets the same bit again, so it is still drawn once.
        view.m_SurfSet[size_t(surf.m_nDrawPos) / 32] |= 1u << (surf.m_nDrawPos % 32);
    }
}

// Lists the static models of the visible leaves, each once, with a fade that depends on its size
// class and distance. Needs the view's leaf list and a fresh check count.
void cBspTree::MarkModels(tBspView& view, const tBspCullPlane (&planes)[6], uint32_t modelMask)
{
    guard(cBspTree::MarkModels);
    const int rowBits = VegModelCount();
    const uint32_t stamp = uint32_t(m_nCheckCount);
    for (int32_t l = 0; l < view.m_nVisLeafs; ++l) {
        const tBspVisLeaf& entry = view.m_VisLeafs[size_t(l)];
        const tBspLeaf& leaf = m_Leafs[size_t(entry.m_nLeaf)];
        for (int i = 0; i < leaf.m_wNumModels; ++i) {
            const uint16_t index = leaf.m_pModels[i];
            tBspStaticModel& model = m_StaticModels[index];
            if (index < rowBits && !RowHas(view.m_pModelRow, index))
                continue;
            if (model.m_dwFlags & view.m_dwModelMask)
                continue;
            if (model.m_dwStamp == stamp)
                continue;
            // Stamped before the box test, so a model that is rejected is not tested again through
            // another leaf. Being outside a plane does not depend on the leaf that names it.
            model.m_dwStamp = stamp;
            if (entry.m_dwPlaneMask && CulledByMask(planes, model.m_Bounds, entry.m_dwPlaneMask))
                continue;
            float alpha = 1.0f;
            if ((model.m_dwFlags & modelMask) == BSP_MODEL_CTB) {
                // Squares of tenths of a unit leave 32 bits past about 4,634 units.
                int64_t d2 = model.m_nCTBNegRadius2;
                // The sum starts from the model's own offset, not from zero, and stays squared, so
                // no root is needed.
                for (int axis = 0; axis < 3; ++axis) {
                    const int64_t d = int64_t(view.m_anPos[axis]) - model.m_anCTBCentre[axis];
                    d2 += d * d;
                }
                const int64_t farD2 = Unbounded(m_aCTBDistances[model.m_bCTBClass].m_nFar);
                const int64_t nearD2 = Unbounded(m_aCTBDistances[model.m_bCTBClass].m_nNear);
                // Ordinary models fade out between near and far, the others fade in. With squared
                // limits of 100 and 300, a value of 200 gives 0.5 when fading out, and 150 gives
                // 0.25 when fading in. The tests before each division leave only cases where far
                // is greater than near.
                if (!(model.m_dwFlags & BSP_MODEL_FADE_IN)) {
                    if (d2 > farD2)
                        continue;
                    alpha = d2 <= nearD2 ? 1.0f : 1.0f - float(d2 - nearD2) / float(farD2 - nearD2);
                } else {
                    if (d2 < nearD2)
                        continue;
                    alpha = d2 >= farD2 ? 1.0f : 1.0f - float(d2 - farD2) / float(nearD2 - farD2);
                }
            }
            // The blend is kept on the instance and not in the view's entry, so it belongs to the
            // latest marking, and a view has to be flushed before another one is marked.
            if (model.m_pInstance)
                model.m_pInstance->m_fBlend = alpha;
            // The mark is set even for a model that gets no entry, whether it has no instance or
            // the list is full.
            model.m_dwDrawMark = view.m_dwDrawMark;
            if (!model.m_pInstance || size_t(view.m_nModels) >= view.m_Models.size())
                continue;
            const int32_t at = view.m_nModels++;
            view.m_Models[size_t(at)] = { index, uint16_t(model.m_dwFlags), 0, 0 };
            // Water is tested first, so a model with both flags goes only into chain A.
            if (model.m_dwFlags & BSP_MODEL_WATER)
                LinkChain(view.m_Models, at, view.m_nChainAHead, view.m_nChainATail, &tBspVisModel::m_wNextA);
            else if (model.m_dwFlags & BSP_MODEL_KEEP_LOOK)
                LinkChain(view.m_Models, at, view.m_nChainBHead, view.m_nChainBTail, &tBspVisModel::m_wNextB);
        }
    }
    unguard;
}

// Collects the entities linked to the visible leaves and sorts them into the opaque, translucent
// and depth-sorted lists. It reads the links of the current side only.
void cBspTree::MarkEnts(tBspView& view, const tBspCullPlane (&planes)[6])
{
    guard(cBspTree::MarkEnts);
    const uint32_t stamp = uint32_t(m_nCheckCount);
    const tVect3 forward = CurrentCamera().GetForward();
    const tLinkTable& table = Table(LINKS_LEAF_ENTS);
    for (int32_t l = 0; l < view.m_nVisLeafs; ++l) {
        const tBspVisLeaf& entry = view.m_VisLeafs[size_t(l)];
        const tBspLeaf& leaf = m_Leafs[size_t(entry.m_nLeaf)];
        // Links are record numbers in the side's table, and -1 ends a leaf's chain.
        for (int32_t i = leaf.m_anFirstLink[GetBspSide()]; i != -1; i = table.m_pRecords[i].m_nNext) {
            if (view.m_nEntities >= tBspView::MAX_ENTITIES)
                return;
            cObjEntity* entity = table.m_pRecords[i].m_pEntity;
            tBspEntState* state = BspEntState(entity);
            // An entity can be linked to several leaves. The view mark means already taken, while
            // the check stamp further down also covers those that were tested and rejected.
            if (!state || state->m_dwViewMark == view.m_dwDrawMark)
                continue;
            if ((state->m_wDrawFlags & tBspEntState::DRAW_DEBUG_ONLY) && !g_bBspMarkEntities)
                continue;
            // These skip the box test and go into the view's entity array alone, not into one of
            // the three sorted lists.
            if (state->m_bFirstFlags & tBspEntState::FIRST_NO_CULL) {
                state->m_dwViewMark = view.m_dwDrawMark;
                view.m_apEntities[view.m_nEntities++] = entity;
                continue;
            }
            if (state->m_dwCheckStamp == stamp)
                continue;
            state->m_dwCheckStamp = stamp;
            // An entity without bounds cannot be tested and is taken as visible.
            if (entry.m_dwPlaneMask && state->m_pBounds
                && CulledByMask(planes, *state->m_pBounds, entry.m_dwPlaneMask))
                continue;
            state->m_dwViewMark = view.m_dwDrawMark;
            view.m_apEntities[view.m_nEntities++] = entity;
            tBspView::tEntitySort* list = &view.m_Opaque;
            float key = 0.0f;
            if (state->m_wDrawFlags & tBspEntState::DRAW_TRANSLUCENT) {
                list = &view.m_Translucent;
                if (state->m_wDrawFlags & tBspEntState::DRAW_DEPTH_SORT) {
                    list = &view.m_DepthSorted;
                    // The sorting point is the entity's origin, or else the middle of its bounds,
                    // or else the world's origin. The key is its depth along the view direction,
                    // not its distance from the eye.
                    tVect3 origin = state->m_pOrigin ? *state->m_pOrigin : tVect3(0.0f, 0.0f, 0.0f);
                    if (!state->m_pOrigin && state->m_pBounds)
                        for (int axis = 0; axis < 3; ++axis)
                            origin[axis] = (state->m_pBounds->min[axis] + state->m_pBounds->max[axis]) / 2;
                    key = Dot(tVect3(origin.x - view.m_vPos.x, origin.y - view.m_vPos.y, origin.z - view.m_vPos.z),
                              forward);
                }
            }
            // An entity over the limit of its list stays in the view's entity array but is not
            // added for sorting.
            if (list->GetCount() < tBspView::MAX_ENTITIES)
                list->Add(entity, key);
        }
    }
    unguard;
}

// The view only borrows the cache's rows through pointers. Any doubt about the leaf falls back to
// the rows that show everything, so nothing is hidden by mistake.
void cBspTree::GetViewRows(tBspView& view, int leaf)
{
    if (bspUseVis && leaf >= 0 && size_t(leaf) < m_Leafs.size() && m_pPvsCache) {
        const tPvsRow row = m_pPvsCache->GetRow(leaf);
        view.m_pLeafRow = row.m_pLeafRow;
        view.m_pModelRow = row.m_pModelRow;
        return;
    }
    view.m_pLeafRow = AllLeafRow();
    view.m_pModelRow = AllModelRow();
}

// Makes visible what any of the given leaves can see. The rows are joined in the view's own
// buffers, so the cache's rows are not written to.
void cBspTree::MergeViewRows(tBspView& view, const int32_t* leafs, int count)
{
    guard(cBspTree::MergeViewRows);
    if (!bspUseVis || !leafs || count <= 0 || !m_pPvsCache) {
        view.m_pLeafRow = AllLeafRow();
        view.m_pModelRow = AllModelRow();
        return;
    }
    auto rows = [&](int32_t leaf) {
        // Matters for the first leaf alone: if that one is invalid, everything counts as visible.
        // Later invalid leaves are skipped by the loop.
        if (leaf < 0 || size_t(leaf) >= m_Leafs.size())
            return tPvsRow{ AllLeafRow(), AllModelRow() };
        return m_pPvsCache->GetRow(leaf);
    };
    // The lengths come from the view's buffers, so the rows handed out must be at least that long.
    const size_t leafBytes = view.m_LeafRowBuffer.size(), modelBytes = view.m_ModelRowBuffer.size();
    const tPvsRow first = rows(leafs[0]);
    if (leafBytes)
        memcpy(view.m_LeafRowBuffer.data(), first.m_pLeafRow, leafBytes);
    if (modelBytes)
        memcpy(view.m_ModelRowBuffer.data(), first.m_pModelRow, modelBytes);
    for (int i = 1; i < count; ++i) {
        if (leafs[i] < 0 || size_t(leafs[i]) >= m_Leafs.size())
            continue;
        const tPvsRow more = rows(leafs[i]);
        for (size_t b = 0; b < leafBytes; ++b)
            view.m_LeafRowBuffer[b] |= more.m_pLeafRow[b];
        for (size_t b = 0; b < modelBytes; ++b)
            view.m_ModelRowBuffer[b] |= more.m_pModelRow[b];
    }
    view.m_pLeafRow = view.m_LeafRowBuffer.data();
    view.m_pModelRow = view.m_ModelRowBuffer.data();
    unguard;
}

// Gives the terrain the bounds and visibility of the eye's leaf. With a point, the leaf is looked
// up from it and the leaf argument is ignored.
void cBspTree::SetTerrainLeaf(int leaf, const tVect3* point)
{
    guard(cBspTree::SetTerrainLeaf);
    if (!m_pTerrain || m_pTerrain->m_nWaterPass)
        return;
    if (point)
        leaf = GetLeaf(*point);
    // As long as the leaf stays the same there is nothing new to hand over.
    if (leaf == s_nLastTerrainLeaf)
        return;
    s_nLastTerrainLeaf = leaf;
    if (!bspUseVis || leaf < 0 || size_t(leaf) >= m_Leafs.size()) {
        m_pTerrain->SetBound(nullptr);
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->m_bLeafBounded = 0;
    } else {
        m_pTerrain->SetBound(&m_Leafs[size_t(leaf)].m_Bounds);
        m_pTerrain->m_bLeafBounded = 1;
        // One row per leaf as loaded; the terrain copies as many bytes as its own levels hold,
        // so a row of another size is not handed over.
        const size_t rowBytes = m_Leafs.empty() ? 0 : m_TerVis.size() / m_Leafs.size();
        // Rows lie one after another in leaf order: with 16 bytes each, that of leaf 3 starts at
        // byte 48. The last test keeps the whole row inside the table.
        if (m_bTerVis && rowBytes && int64_t(rowBytes) == m_pTerrain->GetPvsRowBytes() &&
            (size_t(leaf) + 1) * rowBytes <= m_TerVis.size())
            m_pTerrain->SetPvs(&m_TerVis[size_t(leaf) * rowBytes]);
    }
    if (g_bLevelDrawTerrain && point)
        m_pTerrain->Update(*point);
    unguard;
}

void cBspTree::NewDrawCount()
{
    if (m_dwDrawCount >= uint32_t(INT32_MAX)) {
        // Every mark is cleared; the count goes on from 1, so that no record reads as
        // marked in a view before that view marks it.
        ResetDrawCount();
    }
    ++m_dwDrawCount;
}

// Clears the marks of the level's own records. A new record type with a draw mark has to be
// cleared here or in ResetDrawCount, or an old mark could match a later view once the count starts
// again.
void cBspTree::ClearDrawMarks()
{
    for (tBspLeaf& leaf : m_Leafs)
        leaf.m_dwDrawMark = 0;
    for (tBspStaticModel& model : m_StaticModels)
        model.m_dwDrawMark = 0;
    for (tBspSurf& surf : m_Surfs)
        surf.m_dwDrawMark = 0;
    for (tBspBrush& brush : m_Brushes)
        brush.m_dwDrawMark = 0;
    for (tBspBrushGroup& group : m_BrushGroups)
        group.m_dwDrawMark = 0;
    for (tBspBezier& patch : m_Beziers)
        patch.m_dwDrawMark = 0;
    for (tBspDrawZone& zone : m_DrawZones)
        zone.m_dwDrawMark = 0;
    for (tBspZone& zone : m_Zones)
        zone.m_dwDrawMark = 0;
    for (tBspZonePortal& portal : m_ZonePortals)
        portal.m_dwDrawMark = 0;
}

void cBspTree::ResetDrawCount()
{
    guard(cBspTree::ResetDrawCount);
    ClearDrawMarks();
    for (tBspSkyFace& face : m_Sky)
        for (tBspSkyCell& cell : face.m_aCells)
            cell.m_dwDrawMark = 0;
    // The entities' view marks too, or an entity marked long ago would read as seen.
    for (int side = 0; side < 2; ++side) {
        // Goes through the table's records by number for both sides, so entities are reached
        // whatever leaf they are linked to.
        const tLinkTable& table = m_aLinkTables[side][LINKS_LEAF_ENTS];
        for (int32_t i = 0; i < table.m_nCount; ++i)
            if (tBspEntState* state = BspEntState(table.m_pRecords[i].m_pEntity))
                state->m_dwViewMark = 0;
    }
    // Zero belongs to no view, since NewDrawCount adds 1 before a view takes its mark. A cleared
    // record therefore reads as not seen.
    m_dwDrawCount = 0;
    unguard;
}
