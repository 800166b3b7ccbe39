/*
 * Ties a running effect to a bone of a model. A definition bone is filled by Load or SetParam and
 * holds only strings; Clone borrows those strings for an instance and creates the effect there.
 * Update then moves the effect with the bone and Draw shows it, or first does the delayed update
 * as well. The effect's carrier pointer, set in Clone, leads the registered name lookup back to
 * the bone's lists. The destructor gives back what Clone took, and frees the strings only on a
 * bone that owns them.
 */
#include "engine/anim/bones/BoneFx.h"

#include <cstring>

#include "engine/anim/bones/BoneParam.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelUtil.h"

cModelReplicator cBoneFx::s_Replicator("BoneFx", cBoneFx::CreateModel, &cBone::s_Replicator);

namespace {

constexpr float kFlatExtent = 0.0001f;
constexpr float kSmallBound = 0.01f;

// The bone lists that the modifiers of a carried effect look their bones up by.
int32_t CarrierNames(const cBoneStatic* carrier, int32_t list, const char* names[kFXMaxCarrierBones])
{
    const auto* bone = dynamic_cast<const cBoneFx*>(carrier);
    if (!bone)
        return 0;
    // The order here gives the list number its meaning: 0 generators, 1 colliders, 2 magnets. The
    // pointers handed out still belong to the bone, so the caller must not free them.
    const cBoneFx::tNames* lists[] = { &bone->m_aGenerators, &bone->m_aColliders, &bone->m_aMagnets };
    if (list < 0 || list > 2)
        return 0;
    const cBoneFx::tNames& chosen = *lists[list];
    int32_t n = 0;
    for (; n < chosen.GetCount() && n < kFXMaxCarrierBones; ++n)
        names[n] = chosen[n];
    return n;
}

// The constant exists for its initialiser, which registers the lookup during static
// initialisation; the comma expression merely yields a value to store.
const bool s_bCarrierNames = (FXSetCarrierNames(CarrierNames), true);


void FreeNames(cBoneFx::tNames* list)
{
    // The list holds bare pointers, so the strings must be freed before Reset drops them.
    for (int i = 0; i < list->GetCount(); i++)
        FreeBoneText(&(*list)[i]);
    list->Reset();
}

} // namespace

void* cBoneFx::CreateModel()
{
    auto* bone = new cBoneFx;
    NewHelper(bone);
    return bone;
}

void cBoneFx::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneFx::~cBoneFx()
{
    // An instance outlives its manager when the map closed first.
    DestroyFX(&m_pFX);
    // The reference is given back by name, so this has to come before the name is freed. A clone
    // reads its definition's string here, which means the definition must outlive its clones.
    if (m_bTookReference && g_fxManager)
        g_fxManager->UnloadFX(m_pszFxName);
    // A clone's lists point at the definition's strings; freeing them here would free them a
    // second time later.
    if (m_bShared)
        return;
    FreeBoneText(&m_pszFxName);
    FreeNames(&m_aGenerators);
    FreeNames(&m_aColliders);
    FreeNames(&m_aMagnets);
}

void cBoneFx::PushName(tNames* list, char* name, const char* what)
{
    if (list->Push(name))
        return;
    // One flag serves all three lists: a bone that overflows generators and then colliders prints
    // a single line, naming the generators.
    if (!m_bWarned)
        Printf(CH_MESHMAN, "Too many %s names in bone %s: only %d are kept\n", what, m_pName ? m_pName : "",
               MAX_NAMES);
    m_bWarned = true;
    FreeBoneText(&name);
}

void cBoneFx::SetParam(const char* name, const char* value)
{
    guard(cBoneFx::SetParam);
    const char* key = name ? name : "";
    const char* text = value ? value : "";
    // A second fxname replaces the first and an empty one leaves null, while each list key appends
    // one more entry. The key spellings, "fxcolider" included, are what model data is matched
    // against. Unknown keys go to the base with the original pointers.
    if (strcmp(key, "fxname") == 0) {
        FreeBoneText(&m_pszFxName);
        m_pszFxName = *text ? DuplicateBoneText(text) : nullptr;
    } else if (strcmp(key, "fxgenerator") == 0) {
        PushName(&m_aGenerators, DuplicateBoneText(text), key);
    } else if (strcmp(key, "fxcolider") == 0) {
        PushName(&m_aColliders, DuplicateBoneText(text), key);
    } else if (strcmp(key, "fxmagnetic") == 0) {
        PushName(&m_aMagnets, DuplicateBoneText(text), key);
    } else {
        cBoneStatic::SetParam(name, value);
    }
    unguard;
}

bool cBoneFx::Load(cModelFileLoad* file)
{
    guard(cBoneFx::Load);
    cBone::Load(file);
    file->ReadString(&m_pszFxName);
    const std::pair<tNames*, const char*> lists[] = { { &m_aGenerators, "fxgenerator" },
                                                      { &m_aColliders, "fxcolider" },
                                                      { &m_aMagnets, "fxmagnetic" } };
    for (const auto& [list, what] : lists) {
        // Names beyond the limit must still be read to keep the file position right: with a count
        // of 10, ten strings are read and PushName keeps eight.
        const uint8_t count = file->ReadU8();
        for (uint8_t i = 0; i < count; i++) {
            char* name = nullptr;
            file->ReadString(&name);
            // A missing string becomes an owned empty one, so the later names keep their
            // positions.
            PushName(list, name ? name : DuplicateBoneText(""), what);
        }
    }
    return true;
    unguard;
}

bool cBoneFx::Save(cModelFileSave* file)
{
    guard(cBoneFx::Save);
    const bool ok = cBone::Save(file);
    file->WriteString(m_pszFxName);
    // The lists must be written in the order Load reads them. The count fits its byte because a
    // list never holds more than MAX_NAMES.
    for (const tNames* list : { &m_aGenerators, &m_aColliders, &m_aMagnets }) {
        const uint8_t count = uint8_t(list->GetCount());
        file->Write(&count, 1);
        for (int i = 0; i < count; i++)
            file->WriteString((*list)[i]);
    }
    return ok && file->IsOk();
    unguard;
}

cBoneStatic* cBoneFx::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    guard(cBoneFx::Clone);
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    if (!clone || !clone->IsKindOf(&s_Replicator))
        return clone;
    auto* bone = static_cast<cBoneFx*>(clone);
    // The strings are shared whatever copyName says, so the mark is set before any pointer is
    // copied.
    bone->m_bShared = true;
    bone->m_pszFxName = m_pszFxName;
    for (int i = 0; i < m_aGenerators.GetCount(); i++)
        bone->m_aGenerators.Push(m_aGenerators[i]);
    for (int i = 0; i < m_aColliders.GetCount(); i++)
        bone->m_aColliders.Push(m_aColliders[i]);
    for (int i = 0; i < m_aMagnets.GetCount(); i++)
        bone->m_aMagnets.Push(m_aMagnets[i]);
    // Without a name there is nothing to create.
    if (!g_fxManager || !m_pszFxName || !*m_pszFxName || (g_pModelManager && (g_pModelManager->m_wLoadFlags & 2)))
        return clone;
    // Only a successful LoadFX is recorded, so the destructor never unloads a reference that was
    // not taken.
    bone->m_bTookReference = g_fxManager->LoadFX(m_pszFxName) != 0;
    bone->m_pFX = g_fxManager->CreateFX(m_pszFxName);
    if (bone->m_pFX) {
        // Carrier and placement are set before Init so that it can already use them. The placement
        // comes from the bone being cloned; Update later replaces it with the clone's own.
        bone->m_pFX->carrier = bone;
        GetPos(&bone->m_pFX->pos);
        GetRotAngles(&bone->m_pFX->rot);
        bone->m_pFX->Init();
    }
    return clone;
    unguard;
}

void cBoneFx::Update(float elapsed)
{
    // Only the latest time is kept, not a sum: three updates of 0.02 before a draw advance the
    // effect by 0.02. The base update waits for the draw too.
    if (m_wFlags & FLAG_DRAW_TIME) {
        m_fDrawTime = elapsed;
        return;
    }
    cBone::Update(elapsed);
    if (!m_pFX)
        return;
    // Runs once per bone, at the first full update. The state is put back afterwards, so the reset
    // does not change whether the effect counts as playing.
    if (m_nResetDone == -1) {
        m_nResetDone = 0;
        const int32_t state = m_pFX->state;
        m_pFX->SendCmd(FXCMD_RESET);
        m_pFX->state = state;
    }
    if (m_pAnimControl) {
        // The mask has 64 bits, and a shift by 64 or more would be undefined, so bones from index
        // 64 on are not marked.
        if (m_pSkeleton && m_byIndex < 64)
            m_pSkeleton->m_qwAnimMask |= uint64_t(1) << m_byIndex;
        UpdateAnimation();
        // Read after UpdateAnimation, so a visibility change made there counts in this same
        // update. Commands go out only on a mismatch: a visible bone whose effect already plays
        // sends nothing.
        const bool on = m_wFlags & FLAG_VISIBLE;
        const bool playing = m_pFX->state == FXSTATE_PLAYING;
        if (on && !playing)
            m_pFX->SendCmd(FXCMD_PLAY);
        else if (!on && playing)
            m_pFX->SendCmd(FXCMD_STOP);
        m_wFlags = uint16_t(on ? m_wFlags | FLAG_FX_ON : m_wFlags & ~FLAG_FX_ON);
    }
    GetPos(&m_pFX->pos);
    GetRotAngles(&m_pFX->rot);
    m_pFX->Update(elapsed);
}

void cBoneFx::Draw()
{
    if (m_wFlags & FLAG_DRAW_TIME) {
        // The flag is cleared for the call because Update would otherwise just store the time
        // again and return.
        m_wFlags &= ~FLAG_DRAW_TIME;
        Update(m_fDrawTime);
        m_wFlags |= FLAG_DRAW_TIME;
    }
    cBone::Draw();
    if (m_pFX)
        m_pFX->Draw();
}

void cBoneFx::GetBound(tAABB* out)
{
    if (m_pFX) {
        const tVect3& lo = m_pFX->boxMin;
        const tVect3& hi = m_pFX->boxMax;
        // The effect's box counts only if at least two axes have some extent. A flat 2 by 3 by 0
        // sheet scores 2 and is used; a line, a point or an inverted box falls through to a tiny
        // cube around the bone.
        const int wide = (hi.x - lo.x >= kFlatExtent) + (hi.y - lo.y >= kFlatExtent) + (hi.z - lo.z >= kFlatExtent);
        if (wide >= 2) {
            *out = tAABB(lo, hi);
            return;
        }
    }
    tVect3 pos;
    GetPos(&pos);
    *out = tAABB(pos.x - kSmallBound, pos.y - kSmallBound, pos.z - kSmallBound, pos.x + kSmallBound,
                 pos.y + kSmallBound, pos.z + kSmallBound);
}

void cBoneFx::GetBound(tBoxCorners* out)
{
    tAABB box;
    GetBound(&box);
    AABB2OOBB(&box, out);
}
