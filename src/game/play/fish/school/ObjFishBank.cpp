/*
 * Moves and draws a school of fish that all share one model. Spawn loads the model, allocates the
 * records, scatters the fish and picks the first path. From then on Update advances the fade,
 * steers the fish, derives the school's position from the box around them, and calls SelectPath
 * whenever their mean reaches the goal. Draw poses the shared model once for each fish. The loops
 * run over m_nAllocated, the size of the present allocation, and not over m_nCount, which a key
 * may change at any time.
 */
#include "game/play/fish/school/ObjFishBank.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/EntityDraw.h"
#include "engine/object/KeyProperty.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/Orientation.h"

IMPLEMENT_ENTITY_CLASS(cObjFishBank, "obj_fish_bank", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFishBank, cObjBaseEntity, 2, 0x00FFFF, "fishbank",
                       "target,count,spread,top_speed,model_name,model_anim", tVect3(2, 2, 2), tVect3(-2, -2, -2))

namespace {

cKeyIntProperty s_kCount("count", "number of fishes", 10);
cKeyVectorProperty s_kSpread("spread", "spread distance", 2.0f, 2.0f, 2.0f);
cKeyFloatProperty s_kTopSpeed("top_speed", "max travelling speed of the fishes (m/s)", 3.0f);
cKeyStringProperty s_kModelAnim("model_anim", "animation of the model", "");
// The constant exists for its initialiser, which adds the four keys to the class's list during
// static initialisation.
[[maybe_unused]] const int s_nKeys = cObjFishBank::s_KeyList.Add({ &s_kCount, &s_kSpread, &s_kTopSpeed, &s_kModelAnim });

// Starts a box inside out and stands for "no distance measured yet" in m_fLastGoalDistSq.
constexpr float kFarCorner = 9999999.0f;
// Applied once per Update, whatever dt is: after 60 updates about 0.3 of an undriven speed is
// left.
constexpr float kDamping = 0.98f;
constexpr float kSeparationSq = 0.25f;     // fish closer than 0.5 push apart
constexpr float kSameSpotSq = 0.001f;      // ... unless on top of each other
// Squared as well, so the school arrives within about 0.71 of its goal.
constexpr float kArrivedSq = 0.5f;

float Draw01()
{
    return float(RandomInt()) / 32767.0f;
}

// For a draw from 0 to 1 this gives -0.5 to 0.5, so a factor in CentredBox is a full width: 2
// gives offsets from -1 to 1.
float Centred()
{
    return Draw01() - 0.5f;
}

// Three centred draws, taken z first, each times its factor.
tVect3 CentredBox(const tVect3& size)
{
    // Separate statements fix the order of the draws. As constructor arguments they could be
    // evaluated in any order, and the same random sequence could give other positions.
    const float z = Centred() * size.z;
    const float y = Centred() * size.y;
    const float x = Centred() * size.x;
    return tVect3(x, y, z);
}

tVect3 Plus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}

tVect3 Minus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

tVect3 Times(const tVect3& a, float s)
{
    return tVect3(a.x * s, a.y * s, a.z * s);
}

// The shader the first mesh of the model's current level draws with; -1 for none.
int FirstMeshShader(cModel* model)
{
    // The model type has to be tested before the cast below, which does no checking of its own.
    if (!model || model->GetModelType() != cModel::MODEL_MESH || !model->m_pMakeup)
        return -1;
    cModelLOD* lod = static_cast<cModelMesh*>(model)->GetCurrentLOD();
    const cMesh* mesh = lod ? lod->GetMesh(0) : nullptr;
    return mesh ? model->m_pMakeup->GetShader(mesh->m_wShaderSlot) : -1;
}

} // namespace

cObjFishBank::~cObjFishBank()
{
    FreeFishes();
    if (m_szModelAnim)
        cDebugSystem::SafeFree(m_szModelAnim);
    m_szModelAnim = nullptr;
}

// Leaves a null pointer and a zero count, so a second call does nothing and the loops over the
// fish find none.
void cObjFishBank::FreeFishes()
{
    if (m_pFishes)
        cDebugSystem::SafeFree(m_pFishes);
    m_pFishes = nullptr;
    m_nAllocated = 0;
}

// Both go through the base entity: the counted delete, and a body's manager keeps a shared body.
void cObjFishBank::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjFishBank::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

// Answers 1 for a key taken here, compared without regard to case. The values are only stored: a
// new count takes effect at the next SetBankSize.
int cObjFishBank::HandleKey(const char* key, const char* value)
{
    guard(cObjFishBank::HandleKey);
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    if (strcasecmp(key, s_kCount.m_pszName) == 0) {
        // A count of 1000 becomes 256 and -5 becomes 0.
        m_nCount = std::clamp(s_kCount.Read(value), 0, MAX_COUNT);
        return 1;
    }
    if (strcasecmp(key, s_kSpread.m_pszName) == 0) {
        s_kSpread.Read(value, &m_vSpread);
        return 1;
    }
    if (strcasecmp(key, s_kTopSpeed.m_pszName) == 0) {
        m_fTopSpeed = s_kTopSpeed.Read(value);
        return 1;
    }
    if (strcasecmp(key, s_kModelAnim.m_pszName) == 0) {
        // The string is owned here, so a key given twice must release the earlier value first.
        if (m_szModelAnim)
            cDebugSystem::SafeFree(m_szModelAnim);
        m_szModelAnim = s_kModelAnim.Read(value);
        return 1;
    }
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjFishBank::Spawn()
{
    guard(cObjFishBank::Spawn);
    SetModel(m_pszModelName);
    if (!m_pModel) {
        Printf(CH_MOD_OBJECTS, "Unable to find the model %s on model type %s\n", m_pszModelName ? m_pszModelName : "",
               s_Replicator.m_pszLevelName);
        // Update and Draw both return early in this phase. The return below also skips
        // SetBankSize, so this call allocates no fish.
        m_nPhase = PHASE_DISABLED;
        return;
    }
    // An animation that can't be set is only reported; the school still spawns.
    if (m_szModelAnim && m_szModelAnim[0] && m_pModel->GetPartCount() > 0) {
        cModelPart* part = m_pModel->GetPart(0);
        if (!part || !part->SetAnim(m_szModelAnim))
            Printf(CH_MOD_OBJECTS, "Unable to set the animation %s on object type %s, and model %s\n", m_szModelAnim,
                   s_Replicator.m_pszLevelName, m_pszModelName);
    }
    SetBankSize();
    unguard;
}

// Rebuilds the school from scratch, so positions, velocities and the focus point set earlier are
// lost.
void cObjFishBank::SetBankSize()
{
    FreeFishes();
    // A count changed after an earlier spawn is taken up here; the loops run over
    // what was allocated.
    m_nCount = std::clamp(m_nCount, 0, MAX_COUNT);
    if (m_nCount > 0) {
        m_pFishes = static_cast<tFishBankFish*>(cDebugSystem::SafeMalloc(sizeof(tFishBankFish) * size_t(m_nCount)));
        // If the allocation fails the count stays 0, and the school goes on as an empty one.
        m_nAllocated = m_pFishes ? m_nCount : 0;
    }
    // Has to run before SelectPath, which starts the path at m_vPos and sets the goal around the
    // focus point; ResetBank sets both.
    ResetBank(m_vPos.x, m_vPos.y, m_vPos.z);
    SelectPath();
}

void cObjFishBank::ResetBox()
{
    // Minimum above maximum: the first point given to GrowBox replaces both corners.
    m_AABB.min = tVect3(kFarCorner, kFarCorner, kFarCorner);
    m_AABB.max = tVect3(-kFarCorner, -kFarCorner, -kFarCorner);
}

void cObjFishBank::GrowBox(const tVect3& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        m_AABB.min[axis] = std::min(m_AABB.min[axis], p[axis]);
        m_AABB.max[axis] = std::max(m_AABB.max[axis], p[axis]);
    }
}

void cObjFishBank::ResetBank(float x, float y, float z)
{
    guard(cObjFishBank::ResetBank);
    // Zeroed records start at rest, with no velocity or steering left from before.
    if (m_pFishes)
        memset(m_pFishes, 0, sizeof(tFishBankFish) * size_t(m_nAllocated));
    ResetBox();
    const tVect3 centre(x, y, z);
    for (int i = 0; i < m_nAllocated; ++i) {
        tFishBankFish& fish = m_pFishes[i];
        fish.m_vPos = Plus(centre, CentredBox(m_vSpread));
        fish.m_vNewPos = fish.m_vPos;
        // Sizes run from 0.7 to 1.3: a draw of 0 gives 0.7, 0.5 gives 1.0 and 1 gives 1.3.
        const float s = (2.0f * Draw01() - 1.0f) * 0.3f + 1.0f;
        fish.m_vScale = tVect3(s, s, s);
        GrowBox(fish.m_vPos);
    }
    // An empty school keeps its place.
    if (m_nAllocated == 0)
        m_AABB.min = m_AABB.max = centre;
    // The random scatter is rarely symmetric, so the position usually ends up a little off the
    // point passed in.
    m_vPos = Times(Plus(m_AABB.min, m_AABB.max), 0.5f);
    m_nPhase = PHASE_HOLD;
    // Overwrites any earlier focus, so a caller that wants its own must set it after the reset.
    // With a stay time of 0, the first active Update with a positive dt ends the hold.
    SetFocusPoint(m_vPos, 0.0f, m_vSpread);
    unguard;
}

// Only stores the values. The fish keep their present targets until SelectPath runs, either called
// directly or on the next arrival.
void cObjFishBank::SetFocusPoint(tVect3 point, float stayTime, tVect3 focusBox)
{
    m_vFocusPoint = point;
    m_fStayTime = stayTime;
    m_vFocusBox = focusBox;
}

int cObjFishBank::SelectPath()
{
    // Makes the first distance measured on the new path count as progress.
    m_fLastGoalDistSq = kFarCorner;
    m_vPathStart = m_vPos;
    m_vGoal = Plus(m_vFocusPoint, CentredBox(m_vFocusBox));
    // The fish's targets fill a cube as wide as the spread's x; y and z play no part here. With x
    // = 2 each target lies within 1 of the goal on each axis.
    const float cube = m_vSpread.x;
    for (int i = 0; i < m_nAllocated; ++i)
        m_pFishes[i].m_vTarget = Plus(m_vGoal, CentredBox(tVect3(cube, cube, cube)));
    // Drawn anew for each path, from 0.5 to 1.5. It scales both the pull to the target and the
    // speed limit, so a top speed of 3 gives limits from 1.5 to 4.5.
    m_fSpeedFactor = Draw01() + 0.5f;
    return 1;
}

// An immediate change ignores m_bActive. A fade in needs an active school, and a call on an
// inactive one that is shown fades it out even if visible is set.
void cObjFishBank::SetVisible(int32_t visible, int32_t immediate)
{
    if (immediate) {
        m_nVisState = visible ? VIS_SHOWN : VIS_HIDDEN;
        m_fAlpha = visible ? 1.0f : 0.0f;
        return;
    }
    if ((m_nVisState == VIS_HIDDEN || m_nVisState == VIS_FADE_OUT) && visible && m_bActive) {
        m_nVisState = VIS_FADE_IN;
        // Only a finished alpha is moved to the other end. A fade reversed halfway goes on from
        // where it was, so a fade out stopped at 0.4 rises again from 0.4 without a jump.
        if (m_fAlpha >= 1.0f)
            m_fAlpha = 0.0f;
    }
    if ((m_nVisState == VIS_SHOWN || m_nVisState == VIS_FADE_IN) && (!visible || !m_bActive)) {
        m_nVisState = VIS_FADE_OUT;
        if (m_fAlpha <= 0.0f)
            m_fAlpha = 1.0f;
    }
}

void cObjFishBank::Update(float dt)
{
    guard(cObjFishBank::Update);
    if ((m_nEntityFlags & ENTITY_REMOVE) || m_nPhase == PHASE_DISABLED)
        return;
    // Comes before the test of m_bActive, so a school switched off still finishes its fade. Alpha
    // may step slightly past 0 or 1 here; Draw clamps it.
    if (m_nVisState == VIS_FADE_OUT) {
        m_fAlpha -= dt;
        if (m_fAlpha <= 0.0f)
            m_nVisState = VIS_HIDDEN;
    } else if (m_nVisState == VIS_FADE_IN) {
        m_fAlpha += dt;
        if (m_fAlpha >= 1.0f)
            m_nVisState = VIS_SHOWN;
    }
    if (!m_bActive)
        return;
    if (m_nPhase == PHASE_HOLD) {
        m_fStayTime -= dt;
        if (m_fStayTime < 0.0f)
            m_nPhase = PHASE_HOLD_OVER;
    }
    // All are cleared before the pair loop, because that loop also writes to fish it has not
    // reached yet.
    for (int i = 0; i < m_nAllocated; ++i)
        m_pFishes[i].m_vSeparation = g_vZero;
    const float limit = m_fTopSpeed * m_fSpeedFactor;
    for (int i = 0; i < m_nAllocated; ++i) {
        tFishBankFish& fish = m_pFishes[i];
        // Works as a spring: the pull grows with the distance, so with a factor of 1 a target 4
        // away gives an acceleration of 4.
        fish.m_vSteer = Times(Minus(fish.m_vTarget, fish.m_vPos), m_fSpeedFactor);
        // Visits each pair once and pushes both fish equally in opposite directions. By the time
        // fish i is moved, the earlier fish have already added their share to it. At 256 fish this
        // is 32640 pairs.
        for (int j = i + 1; j < m_nAllocated; ++j) {
            tFishBankFish& other = m_pFishes[j];
            tVect3 d = Minus(fish.m_vPos, other.m_vPos);
            const float lengthSq = VecLengthSq(&d);
            // The push has length 1 at whatever distance within the band. The lower bound keeps
            // the division below away from zero for fish on the same spot.
            if (lengthSq > kSameSpotSq && lengthSq < kSeparationSq) {
                d = Times(d, 1.0f / std::sqrt(lengthSq));
                VectAddTo(&fish.m_vSeparation, &d);
                other.m_vSeparation = Minus(other.m_vSeparation, d);
            }
        }
        fish.m_vNewVel = Plus(Times(fish.m_vVel, kDamping), Times(Plus(fish.m_vSteer, fish.m_vSeparation), dt));
        const float speed = VecLength(&fish.m_vNewVel);
        // Shortens the velocity but keeps its direction. With a limit of 0 a resting fish fails
        // the test, so its zero speed is not divided by.
        if (speed > limit)
            fish.m_vNewVel = Times(fish.m_vNewVel, limit / speed);
        // Kept apart from m_vPos so that later pairs still compare positions of the same moment;
        // the next loop commits them all.
        fish.m_vNewPos = Plus(fish.m_vPos, Times(fish.m_vNewVel, dt));
    }
    ResetBox();
    tVect3 sum = g_vZero;
    for (int i = 0; i < m_nAllocated; ++i) {
        tFishBankFish& fish = m_pFishes[i];
        fish.m_vVel = fish.m_vNewVel;
        fish.m_vPos = fish.m_vNewPos;
        GrowBox(fish.m_vPos);
        VectAddTo(&sum, &fish.m_vPos);
    }
    // An empty school has no mean to steer by: it keeps its place and never arrives.
    if (m_nAllocated > 0) {
        m_vPos = Times(Plus(m_AABB.min, m_AABB.max), 0.5f);
        // Arrival is judged by the mean of the fish, while m_vPos is the centre of their box,
        // which a single stray can shift.
        const tVect3 mean = Times(sum, 1.0f / float(m_nAllocated));
        const tVect3 toGoal = Minus(m_vGoal, mean);
        const float d2 = VecLengthSq(&toGoal);
        bool arrived = false;
        // Arrival also counts when the school stops getting closer and is near enough for its
        // spread. A spread of (2, 2, 2) has a squared length of 12: a squared distance of 3
        // passes, since 9 < 12, but 4 does not, since 16 > 12. Otherwise the larger distance
        // becomes the new reference.
        if (d2 < kArrivedSq)
            arrived = true;
        else if (m_fLastGoalDistSq > d2)
            m_fLastGoalDistSq = d2;
        else if (d2 * d2 < VecLengthSq(&m_vSpread))
            arrived = true;
        else
            m_fLastGoalDistSq = d2;
        if (arrived) {
            // Only travelling turns into holding. In the other phases an arrival just picks
            // another goal, so a holding school keeps moving about its focus point.
            if (m_nPhase == PHASE_TRAVEL)
                m_nPhase = PHASE_HOLD;
            SelectPath();
        }
    } else {
        m_AABB.min = m_AABB.max = m_vPos;
    }
    // Advanced once per update, not once per fish, so the whole school shares one animation pose.
    if (m_pModel)
        m_pModel->Update(dt);
    unguard;
}

void cObjFishBank::Draw()
{
    guard(cObjFishBank::Draw);
    if (m_nVisState == VIS_HIDDEN || m_nPhase == PHASE_DISABLED || !m_pModel)
        return;
    const bool fading = m_nVisState == VIS_FADE_OUT || m_nVisState == VIS_FADE_IN;
    int shader = -1;
    float savedAlpha = 1.0f;
    if (fading) {
        m_fAlpha = std::clamp(m_fAlpha, 0.0f, 1.0f);
        shader = g_pShaderManager ? FirstMeshShader(m_pModel) : -1;
        if (shader >= 0) {
            // The alpha belongs to the shader, not to this school, so it is saved here and put
            // back after the loop. Otherwise whatever uses the shader next would find it faded. A
            // shader of -1 means there is nothing to restore.
            savedAlpha = g_pShaderManager->GetAlpha(shader, 0);
            g_pShaderManager->SetAlpha(shader, m_fAlpha, 0);
        }
    }
    for (int i = 0; i < m_nAllocated; ++i) {
        const tFishBankFish& fish = m_pFishes[i];
        float rot[9];
        // A fish that has not moved yet faces along z.
        const tVect3 heading = VecLengthSq(&fish.m_vNewVel) > 0.0f ? fish.m_vNewVel : g_vAxisZ;
        GetOrientationMat(&heading, rot);
        // Set anew for each fish because the model is shared; after the loop it keeps the last
        // fish's pose.
        m_pModel->SetRot(rot);
        m_pModel->SetPos(&fish.m_vPos);
        m_pModel->SetScaleRel(&fish.m_vScale);
        m_pModel->Draw();
    }
    if (shader >= 0)
        g_pShaderManager->SetAlpha(shader, savedAlpha, 0);
    if (g_nEntityDebugDraw)
        DrawDebug();
    unguard;
}

void cObjFishBank::DrawDebug()
{
    guard(cObjFishBank::DrawDebug);
    if (!g_pRender)
        return;
    for (int i = 0; i < m_nAllocated; ++i) {
        const tFishBankFish& fish = m_pFishes[i];
        // Levels build up: from 1 the boxes and the path, above 2 the velocities, above 3 the two
        // accelerations as well.
        if (g_nEntityDebugDraw > 2)
            g_pRender->DrawDart(&fish.m_vPos, &fish.m_vVel, 0xFFFFFFFFu, 0.1f * VecLength(&fish.m_vVel));
        if (g_nEntityDebugDraw > 3) {
            g_pRender->DrawDart(&fish.m_vPos, &fish.m_vSteer, 0xFF00FF00u, VecLength(&fish.m_vSteer));
            g_pRender->DrawDart(&fish.m_vPos, &fish.m_vSeparation, 0xFFFF0000u, VecLength(&fish.m_vSeparation));
        }
    }
    const tVect3 corner(0.1f, 0.1f, 0.1f);
    const tAABB start = { Minus(m_vPathStart, corner), Plus(m_vPathStart, corner) };
    const tAABB goal = { Minus(m_vGoal, corner), Plus(m_vGoal, corner) };
    g_pRender->DrawBox(&start, 0xFFFF0000u);
    g_pRender->DrawBox(&goal, 0xFFFF0000u);
    g_pRender->DrawLine3D(&m_vPathStart, &m_vGoal, 0xFFFF0000u);
    // The spread is a full width, so half of it goes to each side.
    const tVect3 half = Times(m_vSpread, 0.5f);
    const tAABB spread = { Minus(m_vPos, half), Plus(m_vPos, half) };
    g_pRender->DrawBox(&spread, 0xFF00FF00u);
    const tAABB focus = { Minus(m_vFocusPoint, m_vFocusBox), Plus(m_vFocusPoint, m_vFocusBox) };
    g_pRender->DrawBox(&focus, 0xFF0000FFu);
    if (g_pFontMod) {
        // The font object is shared, so its colour and size are put back after the text.
        const uint32_t colour = g_pFontMod->m_dwColor;
        const float size = g_pFontMod->m_f3DSize;
        g_pFontMod->m_dwColor = 0xFF0000FFu;
        g_pFontMod->m_f3DSize = 0.6f;
        g_pFontMod->Printf3D(m_vFocusPoint, "%.2f", m_fStayTime);
        g_pFontMod->m_dwColor = colour;
        g_pFontMod->m_f3DSize = size;
    }
    unguard;
}
