/*
 * Runs a fish from spawn to destruction. Spawn picks the species' model, measures and weighs the
 * fish and gives it a brain; the pool operations then hide and freeze it or bring it back without
 * destroying either. Each update measures the speed, then runs the brain, then the scripted
 * entity. Draw leaves a mark that the next update uses for the bushes and clears. Requests go on
 * to the brain or the effects manager, and the scale within the species' range picks the capture
 * animation.
 */
#include "game/play/fish/ObjBaseFish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/Model.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/BspPasses.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/FishFxManager.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/host/Vegetation.h"
#include "game/play/host/WorldState.h"

IMPLEMENT_ENTITY_CLASS(cObjBaseFish, "obj_base_fish", &cObjScriptedEntity::s_Replicator)

int g_bFishUpdate = 1;
int g_bFishBaseUpdate = 1;
int g_bBrainUpdate = 1;
int g_bFishBush = 1;

namespace {

constexpr int kModelPathSize = 260;
// A shader name with its terminator.
constexpr size_t kShaderNameSize = 56;
constexpr const char kCapturePrefix[] = "capture";
constexpr size_t kCapturePrefixLength = sizeof kCapturePrefix - 1;

bool Finite(const tVect3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The comparison is case-sensitive, and the bare name "capture" matches too.
bool IsCaptureAnim(const cModelAnimBone* anim)
{
    return anim && anim->m_pName && strncmp(anim->m_pName, kCapturePrefix, kCapturePrefixLength) == 0;
}

} // namespace

cObjBaseFish::cObjBaseFish() = default;

// The effects manager and the AI manager keep plain pointers to fish, so both must forget this one
// before its memory goes.
cObjBaseFish::~cObjBaseFish()
{
    delete m_pBrain;
    m_pBrain = nullptr;
    if (g_pFishFxManager)
        g_pFishFxManager->RemoveReference(this);
    if (g_pAiManager && g_pAiManager->m_pLastFish == this)
        g_pAiManager->m_pLastFish = nullptr;
}

void cObjBaseFish::Destroy()
{
    cObjScriptedEntity::Destroy();
}

// The null matters: the fish part, CheckPhysics and CreatePhysFish all read this pointer to tell
// whether a fight body exists.
void cObjBaseFish::DestroyPhysModel()
{
    delete m_pPhysObj;
    m_pPhysObj = nullptr;
}

// ---- spawn and pool ----

void cObjBaseFish::AdoptBrain(cAiBrainMod* brain)
{
    // Adopting the current brain again must not delete it.
    if (brain == m_pBrain)
        return;
    delete m_pBrain;
    m_pBrain = brain;
    if (m_pBrain)
        m_pBrain->m_pFish = this;
}

// Never returns null for a missing table or an index out of range, but an empty name. Spawn and
// the mass calculations test for that before they use the species index on the data manager.
const char* cObjBaseFish::SpeciesName() const
{
    const cList<tFishStruct>* fishes = g_GameData.m_pFishes;
    if (!fishes || m_nSpecies < 0 || m_nSpecies >= fishes->GetCount())
        return "";
    return fishes->GetAt(m_nSpecies)->m_szName;
}

void cObjBaseFish::SetSpeciesShaderParam(const char* species, float value)
{
    if (!g_pShaderManager || !species)
        return;
    for (const char* format : { "%sShader", "%sShaderX" }) {
        char name[kShaderNameSize];
        // snprintf returns the length the full name needs, so 56 or more means it was cut. A
        // species name of 49 characters still fits with "Shader" (55) but is skipped with
        // "ShaderX" (56).
        const int length = snprintf(name, sizeof name, format, species);
        // A name cut short would name another shader.
        if (length < 0 || size_t(length) >= sizeof name)
            continue;
        const int index = g_pShaderManager->GetShaderIndex(name);
        if (cShader* shader = index >= 0 ? g_pShaderManager->GetShader(index) : nullptr)
            shader->m_fParam1 = value;
    }
}

void cObjBaseFish::Spawn()
{
    guard(cObjBaseFish::Spawn);
    char path[kModelPathSize] = {};
    if (g_pGameDataManager && *SpeciesName())
        g_pGameDataManager->GetFishModelPath(m_nSpecies, path, sizeof path);
    if (path[0]) {
        // The entity owns its model name, so the old one is freed before the copy replaces it.
        // With no path found, the name it already has stays in use.
        if (m_pszModelName)
            cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = sstrdup(path);
    }
    cObjScriptedEntity::Spawn();
    // Dimensions, spine and the brain's senses all need the model: without one the
    // fish stays in the pool, inactive.
    if (!m_pModel) {
        if (!m_bModelMissingLogged)
            Printf(CH_MOD_AI, "Fish '%s': model '%s' does not load; the fish stays inactive\n", SpeciesName(), path);
        m_bModelMissingLogged = true;
        SetInactive();
        return;
    }
    const tVect3 scale(m_fScale, m_fScale, m_fScale);
    // The scale has to be on the model before SetDims measures it.
    m_pModel->SetScaleRel(&scale);
    SetDims();
    CalculateMass();
    m_fEnergy = m_fScale;
    // A fish spawned again keeps the brain it has.
    if (!m_pBrain) {
        AdoptBrain(new cAiBrainMod);
        m_pBrain->Init();
    }
    SetDims();
    SetActive();
    // The bone belongs to the model, so it is looked up afresh at each spawn.
    m_pSpine = m_pModel->FindBone("spine");
    m_wRenderFlags &= uint16_t(~DRAW_SORTED);
    m_vLastPos = m_vPos;
    unguard;
}

// The brain is only frozen, not deleted, so SetActive can let it go on.
void cObjBaseFish::SetInactive()
{
    SetVisible(0);
    m_wFishFlags |= FISH_INACTIVE;
    if (m_pBrain)
        m_pBrain->Freeze();
}

void cObjBaseFish::SetActive()
{
    // A fish without its model never joins the water.
    if (!m_pModel)
        return;
    SetVisible(1);
    m_wFishFlags &= uint16_t(~FISH_INACTIVE);
    if (m_pBrain)
        m_pBrain->Unfreeze();
}

void cObjBaseFish::Respawn()
{
    SetActive();
    // Without this the move from the old place to the new one would count as swimming: 50 units in
    // a 0.02 s tick would read as a speed of 2500.
    m_vLastPos = m_vPos;
    if (m_pBrain)
        m_pBrain->Reinit();
}

// Measures the model at the origin with zero angles, then puts position and angles back, so the
// dimensions do not depend on where the fish is or how it is turned. CreatePhysFish sizes the
// fight body from the result.
void cObjBaseFish::SetDims()
{
    guard(cObjBaseFish::SetDims);
    if (!m_pModel)
        return;
    const tVect3 position = m_vPos;
    const tVect3 angles = m_vAngles;
    m_vPos = g_vZero;
    SetAngle(&g_vZero);
    m_pModel->GetAABB(&m_AABB);
    m_vDims = VecDiff(m_AABB.max, m_AABB.min);
    m_vPos = position;
    SetAngle(&angles);
    unguard;
}

void cObjBaseFish::CalculateMass()
{
    if (!g_pGameDataManager || !*SpeciesName())
        return;
    const float* dims = g_pGameDataManager->GetFishStruct(m_nSpecies)->m_afDims;
    m_fLength = m_fScale * dims[0];
    // Mass is a quadratic in length. With dims of 0.5, 0, 1 and 4 and a scale of 2, the length is
    // 1 and the mass (4 * 1 + 1) * 1 + 0 = 5.
    m_fMass = (dims[3] * m_fLength + dims[2]) * m_fLength + dims[1];
}

void cObjBaseFish::CalcMaxMass()
{
    // The mass a fish of the species' largest size would have; the table's size is a percentage.
    const tFishExtraInfo* row = FishExtraInfoAt(GetFishExtraInfo(SpeciesName()));
    if (!row || !g_pGameDataManager || !*SpeciesName())
        return;
    const float* dims = g_pGameDataManager->GetFishStruct(m_nSpecies)->m_afDims;
    // A table value of 150 means 1.5 times the base length in dims[0].
    const float length = float(row->m_byMaxScale) * 0.01f * dims[0];
    m_fMaxMass = (dims[3] * length + dims[2]) * length + dims[1];
}

// ---- the tick and drawing ----

void cObjBaseFish::Update(float frameTime)
{
    guard(cObjBaseFish::Update);
    if (!g_bFishUpdate)
        return;
    if (g_bCameraInWater)
        m_wRenderFlags |= DRAW_SORTED;
    else
        m_wRenderFlags &= uint16_t(~DRAW_SORTED);
    const tVect3 moved = VecDiff(m_vPos, m_vLastPos);
    // The last position is stored near the end of an update, so this is the distance covered since
    // then. A frame time of zero gives speed 0 instead of a division by zero.
    m_fSpeed = frameTime > 0.0f ? VecLength(&moved) / frameTime : 0.0f;
    if (m_pBrain && g_bBrainUpdate)
        m_pBrain->Update(frameTime);
    if (g_bFishBaseUpdate)
        cObjScriptedEntity::Update(frameTime);
    m_vLastPos = m_vPos;
    // The drawn bit tells whether Draw accepted the fish since the last update; a fish that was
    // not drawn bends no bushes.
    if (g_bFishBush && g_bCameraInWater && (m_wFishFlags & FISH_DRAWN))
        UpdateBushes();
    m_wFishFlags &= uint16_t(~FISH_DRAWN);
    unguard;
}

void cObjBaseFish::Draw()
{
    guard(cObjBaseFish::Draw);
    // A lure id of -1 means the fish has no lure.
    const bool bitten = m_pBrain && m_pBrain->m_nLureId != -1;
    if (!(bitten || g_bCameraInWater || m_byDiveJump))
        return;
    // Outside the main pass only a dive-jumping fish is drawn. The drawn bit is set after both
    // tests, so a rejected call does not count as drawn.
    if (!BspDrawingMainPass() && !m_byDiveJump)
        return;
    m_wFishFlags |= FISH_DRAWN;
    cObjScriptedEntity::Draw();
    if (m_pBrain)
        m_pBrain->Draw();
    unguard;
}

void cObjBaseFish::UpdateBushes()
{
    if (!Vegetation())
        return;
    tOOBB box = {};
    box.m_vPosition = m_vPos;
    box.m_vExtents = tVect3(1.0f, 1.0f, 1.0f);
    box.m_vAxisX = tVect3(1.0f, 0.0f, 0.0f);
    box.m_vAxisY = tVect3(0.0f, 1.0f, 0.0f);
    box.m_vAxisZ = tVect3(0.0f, 0.0f, 1.0f);
    TransformBox(&box);
    Vegetation()->UpdateBushes(this, &box, 0, 0);
}

// A fixed cube of 2 units a side around the position, whatever the size or heading of the fish. It
// replaces the box that SetDims measured.
void cObjBaseFish::UpdateAABB()
{
    m_AABB = tAABB(m_vPos.x - 1.0f, m_vPos.y - 1.0f, m_vPos.z - 1.0f, m_vPos.x + 1.0f, m_vPos.y + 1.0f, m_vPos.z + 1.0f);
}

// Null, or one component that is not finite, turns the whole direction into zero angles.
void cObjBaseFish::SetAngle(const tVect3* angles)
{
    // A broken direction never reaches the model or the body.
    const tVect3 safe = angles && Finite(*angles) ? *angles : g_vZero;
    cObjEntity::SetAngle(&safe);
}

// ---- requests ----

float cObjBaseFish::SetHook()
{
    return m_pBrain ? m_pBrain->SetHook() : -1.0f;
}

void cObjBaseFish::Hold()
{
    if (m_pBrain)
        m_pBrain->Hold();
}

void cObjBaseFish::LureDetach()
{
    if (m_pBrain)
        m_pBrain->RunOff();
}

void cObjBaseFish::SetSpit()
{
    if (m_pBrain)
        m_pBrain->MustSpit();
}

void cObjBaseFish::SetLineBreak()
{
    if (m_pBrain)
        m_pBrain->MustBreakLine();
}

void cObjBaseFish::GetOtherMoveInfl(tVect3& out)
{
    if (m_pBrain)
        m_pBrain->GetPullingSpeed(out);
    else
        out = g_vZero;
}

void cObjBaseFish::StartFight()
{
    if (g_pFishFxManager)
        g_pFishFxManager->AddReference(this);
}

void cObjBaseFish::BeginJump()
{
    if (g_pFishFxManager)
        g_pFishFxManager->OnJumpWater(this, true);
}

void cObjBaseFish::EndJump()
{
    if (g_pFishFxManager)
        g_pFishFxManager->OnJumpWater(this, false);
}

// Starts only the water effects; the dive-jump byte that Draw reads is not set here.
void cObjBaseFish::MakeDJump()
{
    BeginJump();
}

int cObjBaseFish::GetHookTag()
{
    return GetTagIndex("hooked");
}

// The next call for any fish overwrites the text, so copy it to keep it. Text beyond 255
// characters is cut.
const char* cObjBaseFish::FishReport()
{
    static char s_szReport[256];
    // The report reads the same whatever locale the host runs in.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << SpeciesName() << " : [S] " << m_fScale << ", [L] " << m_fLength << ", [W] " << m_fMass;
    snprintf(s_szReport, sizeof s_szReport, "%s", text.str().c_str());
    return s_szReport;
}

// ---- capture animations ----

int cObjBaseFish::GetCaptureAnims(const char** out, int room)
{
    cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr;
    if (!part)
        return 0;
    int count = 0;
    for (int i = 0; i < part->m_wAnimCount; ++i) {
        const cModelAnimBone* anim = part->GetAnim(i);
        if (!IsCaptureAnim(anim))
            continue;
        if (out && count < room)
            out[count] = anim->m_pName;
        ++count;
    }
    return count;
}

// Cuts the species' scale range into equal classes. For 50 to 150 percent and 4 classes the step
// is 0.25; scale 1.1 gives (1.1 - 0.5) / 0.25 = 2.4, so class 2, which begins at 1.0, and the
// place in it is 0.1 / 0.25 = 0.4.
bool cObjBaseFish::SizeClass(int count, tSizeClass& out) const
{
    const tFishExtraInfo* row = FishExtraInfoAt(GetFishExtraInfo(SpeciesName()));
    if (!row || count < 1)
        return false;
    const float lo = float(row->m_byMinScale) * 0.01f, hi = float(row->m_byMaxScale) * 0.01f;
    // A row of one size has no width to divide: every fish is in class 0, at its top.
    if (!(hi > lo)) {
        out = { 0, 1.0f };
        return true;
    }
    const float s = std::clamp(m_fScale, lo, hi);
    const float step = (hi - lo) / float(count);
    // The largest scale would land one past the end (1.0 / 0.25 = 4), so it is held in the last
    // class, where its place is 1.
    const int cls = std::clamp(int((s - lo) / step), 0, count - 1);
    const float base = float(cls) * step + lo;
    out = { cls, std::clamp((s - base) / ((base + step) - base), 0.0f, 1.0f) };
    return true;
}

// Class 0 also answers for one animation, for none and for a species without a size row.
int cObjBaseFish::GetCaptureAnimType(int count)
{
    if (count == -1)
        count = GetCaptureAnims(nullptr);
    tSizeClass size;
    if (count <= 1 || !SizeClass(count, size))
        return 0;
    return size.m_nClass;
}

const char* cObjBaseFish::GetCaptureAnim()
{
    const int count = GetCaptureAnims(nullptr);
    if (count == 0)
        return "";
    std::vector<const char*> names(size_t(count), nullptr);
    GetCaptureAnims(names.data(), count);
    // Class n takes the nth capture animation in the part's order, so the model must list them
    // from the smallest fish to the largest. The class is always below the count, which keeps the
    // index in range.
    return names[size_t(GetCaptureAnimType(count))];
}

// A single capture animation covers the species' whole range, so the factor then runs from its
// smallest to its largest size.
float cObjBaseFish::GetFishClassScaleFactor()
{
    const int count = GetCaptureAnims(nullptr);
    tSizeClass size;
    if (count == 0 || !SizeClass(count, size))
        return 1.0f;
    return size.m_fFactor;
}
