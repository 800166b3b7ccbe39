#include "engine/anim/DynaControlRigid.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelFile.h"

cModelReplicator cDynaControlRigid::s_Replicator("DynaRigid", cDynaControlRigid::CreateModel,
                                                 &cDynaControl::s_Replicator);

void* cDynaControlRigid::CreateModel()
{
    auto* control = new cDynaControlRigid;
    NewHelper(control);
    return static_cast<cDynaControl*>(control);
}

cDynaControlRigid::~cDynaControlRigid()
{
    FreeText(&m_pBone2Name);
}

bool cDynaControlRigid::Load(cModelFileLoad* file)
{
    cDynaControl::Load(file);
    m_nBodyId = int32_t(file->ReadU32());
    m_nGeomId = int32_t(file->ReadU32());
    file->ReadString(&m_pBone2Name);
    m_bHasOffset = file->ReadU32();
    m_vOffset = g_vZero;
    if (m_bHasOffset) {
        m_vOffset.x = file->ReadF32();
        m_vOffset.y = file->ReadF32();
        m_vOffset.z = file->ReadF32();
    }
    return true;
}

bool cDynaControlRigid::Save(cModelFileSave* file)
{
    cDynaControl::Save(file);
    file->WriteU32(uint32_t(m_nBodyId));
    file->WriteU32(uint32_t(m_nGeomId));
    file->WriteString(m_pBone2Name);
    file->WriteU32(m_bHasOffset);
    if (m_bHasOffset)
        for (const float value : { m_vOffset.x, m_vOffset.y, m_vOffset.z }) {
            uint32_t bits;
            memcpy(&bits, &value, sizeof bits);
            file->WriteU32(bits);
        }
    return file->IsOk();
}

void cDynaControlRigid::SetBoneOffset(const tVect3& offset)
{
    if (VecLength(&offset) < MIN_OFFSET) {
        m_bHasOffset = 0;
        return;
    }
    m_bHasOffset = 1;
    m_vOffset = offset;
    Printf(CH_SYSTEM, "Setting offset: %g %g %g\n", double(offset.x), double(offset.y), double(offset.z));
}

cDynaControl* cDynaControlRigid::Clone(cDynaSkeleton* owner)
{
    auto* clone = static_cast<cDynaControlRigid*>(cDynaControl::Clone(owner));
    if (!clone)
        return nullptr;
    clone->m_nBodyId = m_nBodyId;
    clone->m_nGeomId = m_nGeomId;
    clone->m_pBone2Name = m_pBone2Name;
    clone->m_bHasOffset = m_bHasOffset;
    if (m_bHasOffset)
        clone->m_vOffset = m_vOffset;
    return clone;
}
