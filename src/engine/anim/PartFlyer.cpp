/*
 * Flies the entity that owns the model along its facing while the last command asked for forward.
 * SetCommand turns the owner at once and stores the forward state; Update turns that state, the
 * speed and the elapsed time into a step. Without an owner nothing moves.
 */
#include "engine/anim/PartFlyer.h"

#include <cstdlib>
#include <cstring>

#include "engine/anim/BodyCommand.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cPartFlyer::s_Replicator("Flyer", cPartFlyer::CreateModel, &cModelPart::s_Replicator);

namespace {

cObjEntity* OwnerOf(const cModel* model)
{
    return model ? model->GetOwner() : nullptr;
}

} // namespace

void* cPartFlyer::CreateModel()
{
    auto* part = new cPartFlyer;
    NewHelper(part);
    return part;
}

void cPartFlyer::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cPartFlyer::Load(cModelFileLoad* file)
{
    cModelPart::Load(file);
    // The speed follows the base record, the order in which Save writes it.
    m_fSpeed = file->ReadF32();
    return true;
}

bool cPartFlyer::Save(cModelFileSave* file)
{
    cModelPart::Save(file);
    file->Write(&m_fSpeed, 4);
    return file->IsOk();
}

void cPartFlyer::SetParam(const char* key, const char* value)
{
    cModelPart::SetParam(key, value);
    // Text that is no number gives 0, as null does, and Update then does not move the owner.
    if (key && strcmp(key, "fly_speed") == 0)
        m_fSpeed = value ? float(atof(value)) : 0.0f;
}

cModelPart* cPartFlyer::Clone(cModel* instance)
{
    // The cast relies on the base creating an instance of this part's own class.
    auto* clone = static_cast<cPartFlyer*>(cModelPart::Clone(instance));
    if (clone)
        clone->m_fSpeed = m_fSpeed;
    return clone;
}

uint32_t cPartFlyer::SetCommand(tBodyCommand* command)
{
    cModelPart::SetCommand(command);
    if (!command)
        return 1;
    // Holds until the next command; a null command leaves it unchanged.
    m_bForward = (command->m_dwCommand & BODYCMD_FORWARD) != 0;
    cObjEntity* owner = OwnerOf(m_pModel);
    const tVect3& turn = command->m_vCommand;
    if (owner && (turn.x != 0.0f || turn.y != 0.0f)) {
        const tVect3 angles(owner->m_vAngles.x + turn.x, owner->m_vAngles.y + turn.y, owner->m_vAngles.z);
        owner->SetAngle(&angles);
    }
    return 1;
}

void cPartFlyer::Update(float elapsed)
{
    cModelPart::Update(elapsed);
    cObjEntity* owner = OwnerOf(m_pModel);
    if (!m_bForward || !owner || m_fSpeed <= 0.0f || elapsed <= 0.0f)
        return;
    // The third row of the owner's rotation is its facing.
    float m[9];
    EntityRotMatrix(&owner->m_vAngles, m);
    // Speed 300 over 0.02 seconds gives a step of 6 along the facing.
    const float step = m_fSpeed * elapsed;
    const tVect3 to(owner->m_vPos.x + m[6] * step, owner->m_vPos.y + m[7] * step, owner->m_vPos.z + m[8] * step);
    owner->SetPos(&to);
}
