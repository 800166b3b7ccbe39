/*
 * Drives the body states of one model part. SetCommand merges an incoming command into m_CurCmd,
 * and Evaluate passes control to the current state if the command bits differ from m_PrevCmd.
 * m_bEvaluated ties the two together: an accepted command clears it and Evaluate sets it, so a
 * command is evaluated at most once. States join through AddState and are switched by name through
 * GotoState. The animation calls forward to the machine's part, or to another part of its model,
 * and fall back to a neutral result when there is none.
 */
#include "engine/anim/BodyStateMachine.h"

#include <cstring>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ObjRecord.h"

// The class is registered twice: as a model replicator without a parent, and as a script class
// under cBaseClass.
cModelReplicator cBodyStateMachine::s_ModelReplicator(cBodyStateMachine::KIND, cBodyStateMachine::CreateModel, nullptr);
IMPLEMENT_SCRIPT_CLASS(cBodyStateMachine, "cBodyStateMachine", cBaseClass::GetBaseReplicator())

// The machine is the native half of script objects, whose data the script runtime holds in a fixed number of words.
static_assert(sizeof(cBodyStateMachine) <= cObjRecord::DATA_WORDS * 4, "a machine fits the data of a script object");

namespace {

// Compared with a squared length, so it stands for a delta of about 0.0032.
constexpr float kMinDeltaSquared = 0.00001f;

} // namespace

cBodyState::cBodyState(const char* name)
{
    // strnlen stops at NAME_SIZE, so an overlong name is not read further. Such a name is reported
    // and not stored, not even shortened.
    const size_t length = name ? strnlen(name, NAME_SIZE) : 0;
    if (length >= NAME_SIZE) {
        Printf(CH_MESHMAN, "Body state name '%.15s...' is longer than %d characters\n", name, int(NAME_SIZE - 1));
        return;
    }
    // No terminator is copied, so m_szName must already be filled with zeros.
    if (length)
        memcpy(m_szName, name, length);
}

void* cBodyStateMachine::CreateModel()
{
    return new cBodyStateMachine;
}

cBodyStateMachine::~cBodyStateMachine()
{
    // The machine owns its states and deletes them without calling End on the current one.
    for (int i = 0; i < m_States.GetCount(); i++)
        delete *m_States.GetAt(i);
    m_States.Reset();
}

cExportInf* cBodyStateMachine::ScrExport()
{
    return cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cBodyStateMachine)), "cBaseClass");
}

const char* cBodyStateMachine::GetClassType() const
{
    return GetMachineReplicator()->GetName();
}

bool cBodyStateMachine::IsKindOf(const char* typeName) const
{
    return GetMachineReplicator()->IsKindOf(typeName);
}

bool cBodyStateMachine::IsKindOf(const cModelReplicator* replicator) const
{
    return GetMachineReplicator()->IsKindOf(replicator);
}

void cBodyStateMachine::Begin()
{
    if (m_pCurState)
        m_pCurState->Begin();
}

int cBodyStateMachine::GameLoad(cStream* stream)
{
    m_bGameLoaded = 1;
    return 1;
}

// Takes ownership: the state must come from new and be added only once, or the destructor would
// delete it twice.
int cBodyStateMachine::AddState(cBodyState* state)
{
    if (!state)
        return 0;
    m_States.Add(state);
    // The state receives the part the machine has at this moment.
    state->SetParent(m_pPart);
    return 1;
}

// The first state with a matching name wins, and an unknown name leaves the current state running.
// Naming the current state restarts it with End and then Begin.
int cBodyStateMachine::GotoState(const char* name)
{
    if (!name)
        return 0;
    for (int i = 0; i < m_States.GetCount(); i++) {
        cBodyState* state = *m_States.GetAt(i);
        if (strcmp(state->GetName(), name) != 0)
            continue;
        // End runs while the old state is still current. Begin runs after both pointers have
        // moved, so the new state can already see its predecessor and may itself call GotoState.
        if (m_pCurState)
            m_pCurState->End();
        m_pPrevState = m_pCurState;
        m_pCurState = state;
        state->Begin();
        return 1;
    }
    return 0;
}

const char* cBodyStateMachine::GetCurrentState() const
{
    return m_pCurState ? m_pCurState->GetName() : "";
}

void cBodyStateMachine::Evaluate()
{
    if (m_bEvaluated)
        return;
    // Set before the state runs, so a nested call from the state's own Evaluate returns at once.
    m_bEvaluated = 1;
    if (!m_pCurState)
        return;
    // The turn vector is not compared: a command that only turns is stored by SetCommand but does
    // not run the state's Evaluate.
    if (m_CurCmd.m_dwCommand == m_PrevCmd.m_dwCommand && m_CurCmd.m_dwExtCommand == m_PrevCmd.m_dwExtCommand)
        return;
    m_pCurState->Evaluate();
}

int cBodyStateMachine::SetCommand(tBodyCommand* command)
{
    if (!command) {
        // A null command stores nothing; it only lets the next Evaluate look at the stored
        // commands again.
        m_bEvaluated = 0;
        return 0;
    }
    // Writes into the caller's command: upper bits from the sender are dropped and the machine's
    // own put in. 0x18 with a status of 0x1000000 becomes 0x1000018.
    command->m_dwCommand = (command->m_dwCommand & 0xFFFFu) | m_dwStatus;
    const tVect3& delta = command->m_vCommand;
    // A repeat is dropped only after the last command was evaluated; until then even a tiny turn
    // is added.
    if (m_bEvaluated && command->m_dwCommand == m_CurCmd.m_dwCommand &&
        command->m_dwExtCommand == m_CurCmd.m_dwExtCommand &&
        delta.x * delta.x + delta.y * delta.y + delta.z * delta.z < kMinDeltaSquared)
        return 0;
    // The old command must be saved before the fields below change, as Evaluate detects a change
    // by comparing the two.
    m_PrevCmd = m_CurCmd;
    m_bEvaluated = 0;
    m_CurCmd.m_dwCommand = command->m_dwCommand;
    m_CurCmd.m_dwExtCommand = command->m_dwExtCommand;
    // Turns add up while the command bits are replaced: yaw 2 followed by yaw 3 leaves 5.
    m_CurCmd.m_vCommand.x += delta.x;
    m_CurCmd.m_vCommand.y += delta.y;
    m_CurCmd.m_vCommand.z += delta.z;
    // With a valid master the command is only stored, and m_bEvaluated stays 0 until Evaluate is
    // called separately.
    if (m_pPart && m_pPart->m_Master.IsValid())
        return 1;
    Evaluate();
    return 1;
}

int cBodyStateMachine::GetPartIndex()
{
    return m_pPart ? m_pPart->GetPartIndex() : -1;
}

// All bits of the mask must be set: with command 0x8, mask 0x18 gives 0 here but 1 from
// TestBodyCmdOr. An empty mask gives 1 here and 0 there.
int cBodyStateMachine::TestBodyCmd(int32_t mask)
{
    const uint32_t bits = static_cast<uint32_t>(mask);
    return (m_CurCmd.m_dwCommand & bits) == bits ? 1 : 0;
}

int cBodyStateMachine::TestBodyCmdOr(int32_t mask)
{
    return (m_CurCmd.m_dwCommand & static_cast<uint32_t>(mask)) != 0 ? 1 : 0;
}

int cBodyStateMachine::TestExtBodyCmd(int32_t mask)
{
    const uint32_t bits = static_cast<uint32_t>(mask);
    return (m_CurCmd.m_dwExtCommand & bits) == bits ? 1 : 0;
}

int cBodyStateMachine::TestExtBodyCmdOr(int32_t mask)
{
    return (m_CurCmd.m_dwExtCommand & static_cast<uint32_t>(mask)) != 0 ? 1 : 0;
}

// Null without a part or model, so callers test the result before using it.
cModelPart* cBodyStateMachine::OtherPart(int32_t index) const
{
    cModel* model = m_pPart ? m_pPart->m_pModel : nullptr;
    return model ? model->GetPart(static_cast<int>(index)) : nullptr;
}

void cBodyStateMachine::StopAnim()
{
    if (m_pPart)
        m_pPart->StopAnimation(0);
}

int cBodyStateMachine::SetAnim(const char* name)
{
    return m_pPart && name ? m_pPart->SetAnim(name) : 0;
}

int cBodyStateMachine::SetAnimOnPart(int32_t part, const char* name)
{
    cModelPart* other = OtherPart(part);
    return other && name ? other->SetAnim(name) : 0;
}

int cBodyStateMachine::SetAnimBlend(const char* name, int32_t milliseconds)
{
    if (!m_pPart)
        return 0;
    // A missing name is passed on as index -1 and not refused as in SetAnim.
    const int index = name ? m_pPart->GetAnimIndex(name) : -1;
    // Milliseconds become seconds: 250 is passed on as 0.25.
    return m_pPart->SetAnim(index, 0.0f, static_cast<float>(milliseconds) * 0.001f);
}

void cBodyStateMachine::CopyAnimFromPart(int32_t part)
{
    cModelPart* other = OtherPart(part);
    // The clock is copied along with the animation, so both parts stand at the same moment. The
    // index is taken over unchanged, so it must mean the same animation in both parts.
    if (m_pPart && other)
        m_pPart->SetAnim(other->m_nCurAnim, other->m_fClock, -1.0f);
}

void cBodyStateMachine::SetSpeedFromAnim(const char* name)
{
    const cModelAnimBone* anim = m_pPart && name ? m_pPart->GetAnim(m_pPart->GetAnimIndex(name)) : nullptr;
    if (!anim)
        return;
    // Only the velocity is taken from the named animation; the one playing is not changed. A
    // velocity of 100 at speed 1.5 gives a target of 150.
    m_pPart->m_vTargetVelocity = tVect3(anim->m_vVelocity.x * anim->m_fSpeed, anim->m_vVelocity.y * anim->m_fSpeed,
                                        anim->m_vVelocity.z * anim->m_fSpeed);
    // The present velocity is recorded as the blend's starting point, next to the new target.
    m_pPart->m_vBlendFromVelocity = m_pPart->m_vVelocity;
}

int cBodyStateMachine::SetAnimSmooth(const char* name)
{
    return m_pPart && name ? m_pPart->SetAnimSmooth(name) : 0;
}

void cBodyStateMachine::SetAnimSpeedFactor(float factor)
{
    if (m_pPart)
        m_pPart->SetAnimSpeedFactor(factor);
}

float cBodyStateMachine::GetAnimStatus()
{
    // Without a part the animation counts as finished, so a caller waiting for its end is not held
    // up.
    return m_pPart ? m_pPart->GetAnimStatus() : cModelPart::FINISHED;
}

void cBodyStateMachine::SetAnimStatus(float status)
{
    const cModelAnimBone* anim = m_pPart ? m_pPart->GetAnim(m_pPart->m_nCurAnim) : nullptr;
    // The status is a fraction of the length: 0.25 of a 2 second animation sets the clock to 0.5.
    if (anim)
        m_pPart->SetAnimElapsedTime(anim->m_fLength * status);
}

float cBodyStateMachine::GetAnimElapsedTime()
{
    return m_pPart ? m_pPart->m_fClock : 0.0f;
}

void cBodyStateMachine::SetAnimElapsedTime(float seconds)
{
    if (m_pPart)
        m_pPart->SetAnimElapsedTime(seconds);
}

float cBodyStateMachine::GetAnimLength()
{
    const cModelAnimBone* anim = m_pPart ? m_pPart->GetAnim(m_pPart->m_nCurAnim) : nullptr;
    // The stored length, with no speed applied. It is 0 when there is no animation, so test it
    // before dividing by it.
    return anim ? anim->m_fLength : 0.0f;
}
