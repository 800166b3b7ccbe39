/*
 * Keeps the bone controls of a physics skeleton, reads and writes its record, and switches a
 * model's bones between animation and physics. Load fills a template's state bytes; Clone hands a
 * state to a new instance through GameLoad, which ends in the virtual Create where a derived kind
 * builds its physics. WriteState serves Save, GameSave and Clone, and its false answer makes Save
 * and Clone fall back on the stored bytes. m_Controls owns the controls, while m_ppControls,
 * m_wControlCount and the position map refer to its contents and must follow its changes.
 */
#include "engine/anim/DynaSkeleton.h"

#include <algorithm>
#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControl.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/DynaSkeletonHooks.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cDynaSkeleton::s_Replicator("DynaSkeletonBase", cDynaSkeleton::CreateModel, nullptr);

namespace {

const float kIdentity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };

// The model code reaches the physics skeletons through these.
const bool s_bHooks = [] {
    // Registration is a side effect of initializing a constant, so it needs no explicit call.
    // Clone, Update and Draw go through virtual methods, which lets one table serve the derived
    // kinds too.
    tDynaSkeletonHooks hooks;
    hooks.Load = [](cDynaSkeleton* skeleton, cModelFileLoad* file) { return skeleton->Load(file); };
    hooks.Save = [](cDynaSkeleton* skeleton, cModelFileSave* file) { return skeleton->Save(file); };
    hooks.Clone = [](cDynaSkeleton* skeleton, cModel* instance) { return skeleton->Clone(instance); };
    hooks.Update = [](cDynaSkeleton* skeleton, float elapsed) { skeleton->Update(elapsed); };
    hooks.Draw = [](cDynaSkeleton* skeleton) { skeleton->Draw(); };
    hooks.Destroy = [](cDynaSkeleton* skeleton) { skeleton->Destroy(); };
    SetDynaSkeletonHooks(&hooks);
    return true;
}();

const char* ModelName(const cModel* model)
{
    return model && model->m_pName ? model->m_pName : "(none)";
}

} // namespace

void* cDynaSkeleton::CreateModel()
{
    auto* skeleton = new cDynaSkeleton;
    NewHelper(skeleton);
    return skeleton;
}

cDynaSkeleton::cDynaSkeleton() : m_StateStream(STATE_GROW) {}

cDynaSkeleton::~cDynaSkeleton()
{
    DestroyControls();
    // Members are destroyed in reverse order of declaration, so m_StateBuffer goes before
    // m_StateStream; detaching the stream here keeps it from pointing at freed bytes.
    m_StateStream.SetBuf(nullptr, 0, 0);
}

void cDynaSkeleton::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Must follow each change of m_Controls: a push_back can move the vector's storage and leave
// m_ppControls dangling. The count fits 16 bits because AddControl stops at 128.
void cDynaSkeleton::SyncControls()
{
    m_ppControls = m_Controls.empty() ? nullptr : m_Controls.data();
    m_wControlCount = uint16_t(m_Controls.size());
}

// On success the skeleton owns the control and will destroy it. On refusal ownership stays with
// the caller, who has to destroy the control, as the Create of the chain kind does.
bool cDynaSkeleton::AddControl(cDynaControl* control)
{
    if (m_Controls.size() >= MAX_CONTROLS) {
        Printf(CH_MESHMAN, "Physics skeleton of model %s: a control past the %u a position map numbers refused\n",
               ModelName(m_pModel), unsigned(MAX_CONTROLS));
        return false;
    }
    control->m_pOwner = this;
    m_Controls.push_back(control);
    SyncControls();
    return true;
}

void cDynaSkeleton::DestroyControls()
{
    for (cDynaControl* control : m_Controls)
        control->Destroy();
    m_Controls.clear();
    SyncControls();
    // The map's bytes are indices into the control list, so they mean nothing once the list is
    // empty.
    m_PosMap.clear();
    m_wPosCount = 0;
}

bool cDynaSkeleton::Load(cModelFileLoad* file)
{
    guard(cDynaSkeleton::Load);
    DestroyControls();
    m_dwPhysType = file->ReadU32();
    const uint16_t size = file->ReadU16();
    file->CheckCount(size, 1, "Physics state byte");
    m_StateBuffer.assign(size, 0);
    if (size > 0)
        file->Read(m_StateBuffer.data(), size);
    // The stream reads the vector's storage in place: resizing m_StateBuffer later without another
    // SetBuf would leave the stream on old memory. An empty state is passed as null with length 0.
    m_StateStream.SetBuf(m_StateBuffer.empty() ? nullptr : m_StateBuffer.data(), int(size), int(size));
    const uint16_t count = file->ReadU16();
    if (count > MAX_CONTROLS) {
        Printf(CH_MESHMAN, "Physics skeleton with %u controls refused: a position map numbers %u\n", unsigned(count),
               unsigned(MAX_CONTROLS));
        return false;
    }
    // A record holds at least its type id and two empty texts.
    file->CheckCount(count, 4, "Physics control");
    for (uint16_t i = 0; i < count; i++) {
        const uint16_t typeId = ReadModelTypeId(file);
        const cModelReplicator* replicator = cModelReplicator::Find(typeId);
        // CreateInstance gives an untyped pointer, so this kind check is what makes the cast to
        // cDynaControl below valid.
        if (!replicator || !replicator->IsKindOf(MODEL_REPLICATOR(cDynaControl))) {
            Printf(CH_MESHMAN, "Physics control %d of type %x of no class: the physics skeleton is refused\n", int(i),
                   unsigned(typeId));
            DestroyControls();
            return false;
        }
        auto* control = static_cast<cDynaControl*>(replicator->CreateInstance());
        // The control joins the list before it reads its record, so its owner is already set and a
        // throw from Load leaves it to DestroyControls. AddControl cannot refuse here, as the list
        // started empty and the count was checked.
        AddControl(control);
        control->Load(file);
    }
    return true;
    unguard;
}

bool cDynaSkeleton::WriteState(cStream* stream)
{
    cPhysBase* phys = GetPhysModel();
    if (!phys)
        return false;
    phys->Save(stream);
    if (cCollModel* coll = GetCollModel())
        coll->Save(stream);
    SavePhysCollConnections(stream);
    return true;
}

bool cDynaSkeleton::Save(cModelFileSave* file)
{
    guard(cDynaSkeleton::Save);
    if (m_Controls.size() > MAX_CONTROLS) {
        Printf(CH_MESHMAN, "Physics skeleton with %u controls not saved: a position map numbers %u\n",
               unsigned(m_Controls.size()), unsigned(MAX_CONTROLS));
        return false;
    }
    // The state is gathered in memory first because its length precedes it in the record and must
    // be known before the bytes are written.
    cByteStream state(SAVE_GROW);
    const uint8_t* bytes = m_StateBuffer.data();
    uint32_t size = uint32_t(m_StateBuffer.size());
    // A template read from a file has no physics model to ask: its state stands as read.
    if (WriteState(&state)) {
        bytes = state.GetBuffer();
        size = uint32_t(state.GetSize());
    }
    // Checked before anything goes into the file, so a refusal leaves no partial record. Without
    // it the 16-bit length would wrap: 70000 bytes would be recorded as 4464.
    if (size > MAX_STATE_BYTES) {
        Printf(CH_MESHMAN, "Physics skeleton not saved: its state of %u bytes passes the %u a record holds\n",
               unsigned(size), unsigned(MAX_STATE_BYTES));
        return false;
    }
    // The type id is written here but not read by Load, which starts at the physics type that
    // follows it.
    GetReplicator()->WriteType(file);
    file->WriteU32(m_dwPhysType);
    file->WriteU16(uint16_t(size));
    if (size > 0)
        file->Write(bytes, size);
    file->WriteU16(m_wControlCount);
    bool saved = true;
    // The call stands left of the && so that a failed control does not stop the later ones from
    // being written; the count already in the file promises a record for each.
    for (cDynaControl* control : m_Controls)
        saved = control->Save(file) && saved;
    return file->IsOk() && saved;
    unguard;
}

bool cDynaSkeleton::GameSave(cStream* stream)
{
    return WriteState(stream);
}

bool cDynaSkeleton::GameLoad(cStream* stream)
{
    Create(stream);
    return true;
}

cDynaControl* cDynaSkeleton::GetControl(const char* name)
{
    if (!name)
        return nullptr;
    for (cDynaControl* control : m_Controls)
        if (control->GetName() && strcmp(control->GetName(), name) == 0)
            return control;
    return nullptr;
}

void cDynaSkeleton::SetCollisionCall(tCollContactCallback callback, uint32_t context)
{
    for (cDynaControl* control : m_Controls)
        control->SetCollisionCall(callback, context);
}

void cDynaSkeleton::Draw()
{
    for (cDynaControl* control : m_Controls)
        control->Draw();
}

cDynaSkeleton* cDynaSkeleton::Clone(cModel* model)
{
    guard(cDynaSkeleton::Clone);
    cDynaSkeleton* clone = CreateInstanceLike<cDynaSkeleton>(this);
    if (!clone)
        return nullptr;
    // The template and type have to be set before GameLoad, since Create takes the chain type and
    // the controls to clone from the template.
    clone->m_pTemplate = this;
    clone->m_pModel = model;
    clone->m_dwPhysType = m_dwPhysType;
    // A template built in code has its physics model and no stored state: its state is written afresh.
    cByteStream written(SAVE_GROW);
    cStream* state = &m_StateStream;
    if (WriteState(&written)) {
        written.Rewind();
        state = &written;
    } else {
        // An earlier clone, or the trial read in a derived Load, may have moved the stream, so
        // each clone starts again at the first byte.
        m_StateStream.Rewind();
    }
    try {
        clone->GameLoad(state);
    } catch (...) {
        // The caller has no pointer to the half-built clone yet, so it is destroyed here before
        // the error goes on.
        clone->Destroy();
        throw;
    }
    return clone;
    unguard;
}

void cDynaSkeleton::PhysActivate(int addToWorld, int partMode)
{
    if (m_bPhysActive || !m_pModel)
        return;
    // Set before the work below, so a repeated call returns at the test above and does not run the
    // controls' activation twice.
    m_bPhysActive = 1;
    for (int i = 0; i < m_pModel->GetPartCount(); i++) {
        cModelPart* part = m_pModel->GetPart(i);
        if (!part)
            continue;
        if (partMode == 0) {
            part->m_wFlags &= uint16_t(~cModelPart::FLAG_UNDER_PHYSICS);
            part->StopAnimation(0);
        } else {
            part->m_wFlags |= cModelPart::FLAG_UNDER_PHYSICS;
        }
    }
    cBoneSkeleton* skeleton = m_pModel->m_pSkeleton;
    if (skeleton)
        skeleton->ActivateCompensators(false);
    // Two passes: every control finishes Preactivate before the first Activate runs, so no control
    // is activated while another is still unprepared.
    for (cDynaControl* control : m_Controls)
        control->Preactivate();
    for (cDynaControl* control : m_Controls)
        control->Activate();
    if (cBoneStatic* pelvis = skeleton ? skeleton->GetBone("CtrlPelvis") : nullptr)
        pelvis->SetRotRel(kIdentity);
}

void cDynaSkeleton::PhysDeactivate(int removeFromWorld)
{
    if (!m_bPhysActive)
        return;
    // Cleared before the owner is called, so the owner sees an inactive skeleton and a nested
    // PhysDeactivate returns at once.
    m_bPhysActive = 0;
    if (m_pModel && m_pModel->m_pSkeleton)
        m_pModel->m_pSkeleton->ActivateCompensators(true);
    if (m_pModel && m_pModel->GetOwner())
        m_pModel->GetOwner()->CheckPhysics();
    for (cDynaControl* control : m_Controls)
        control->Deactivate();
}

// A map byte packs control and end: 7 gives control 3, end 1. The end is written only for an
// accepted index. The base's GetPosCount of -1 rejects every index, so positions work only in
// kinds that override it.
cDynaControl* cDynaSkeleton::PosControl(int index, int* end)
{
    if (index < 0 || index >= GetPosCount() || size_t(index) >= m_PosMap.size())
        return nullptr;
    *end = m_PosMap[size_t(index)] & 1;
    return GetControlAt(m_PosMap[size_t(index)] >> 1);
}

void cDynaSkeleton::GetPos(tVect3* out, int index)
{
    int end = 0;
    if (cDynaControl* control = PosControl(index, &end))
        control->GetPos(out, end);
    else
        *out = g_vZero;
}

void cDynaSkeleton::SetPos(int index, const tVect3* pos)
{
    int end = 0;
    if (cDynaControl* control = PosControl(index, &end))
        control->SetPos(end, pos);
}

// Particles shared by neighbouring links get one position, served by the first link end that
// reaches them. With control 0 joining A to B and control 1 joining B to C, the map is 0, 1, 3:
// B's second appearance, which would be 2, is skipped. It must run again after the controls or
// their particles change.
void cDynaSkeleton::BuildPosMap()
{
    m_PosMap.clear();
    std::vector<const cPhysBase*> reached;
    for (size_t i = 0; i < m_Controls.size() && i < MAX_CONTROLS; i++) {
        if (!m_Controls[i]->IsKindOf("DynaLink"))
            continue;
        auto* link = static_cast<cDynaControlLink*>(m_Controls[i]);
        for (int end = 0; end < 2; end++) {
            const cPhysBase* particle = link->GetParticleId(end);
            if (!particle || std::find(reached.begin(), reached.end(), particle) != reached.end())
                continue;
            reached.push_back(particle);
            // The largest value is 127 * 2 + 1 = 255, which is why 128 controls is the limit for a
            // byte.
            m_PosMap.push_back(uint8_t(i * 2 + size_t(end)));
        }
    }
    m_wPosCount = uint16_t(m_PosMap.size());
}

cDynaControl* cDynaSkeleton::CreateControl(const char* typeName)
{
    guard(cDynaSkeleton::CreateControl);
    // Tested before the control is created, so AddControl below has room and cannot leave an
    // unowned object.
    if (m_Controls.size() >= MAX_CONTROLS) {
        Printf(CH_MESHMAN, "Physics control of kind %s refused: the skeleton holds %u already\n",
               typeName ? typeName : "", unsigned(MAX_CONTROLS));
        return nullptr;
    }
    cDynaControl* control = CreateInstanceByName<cDynaControl>(typeName);
    if (!control)
        return nullptr;
    AddControl(control);
    return control;
    unguard;
}
