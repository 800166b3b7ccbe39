/*
 * Ties an object's record to the execution state and native cell it owns, both made in the
 * constructor and released in the destructor. SetObject and SetId write through to the cell as
 * well, so record and cell agree. SwitchToSec parks the state in a latent wait; SwitchToBack and
 * ForceReturn abandon such a wait and cut the state back to the rest top, which SetRestTop has to
 * set first.
 */
#include "engine/script/classes/ObjRecord.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/NativeCell.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/tables/ScrClass.h"

cObjRecord::cObjRecord(int32_t saveable, int32_t dataWords, int32_t callWords, int32_t managedCapacity,
                       int32_t managedStep)
    : m_dwFlags(saveable ? kSaveable : 0)
{
    guard(cObjRecord::cObjRecord);
    m_pState = cState::GetState(nullptr, dataWords, callWords, managedCapacity, managedStep);
    m_uCell = cNativeCell::Create(nullptr, -1);
    unguard;
}

cObjRecord* cObjRecord::GetObjRecord(int32_t saveable)
{
    return new cObjRecord(saveable, DATA_WORDS, 64, 4, 1);
}

// The state releases what the machine registered in it, the native base
// object of a script-class object among them.
cObjRecord::~cObjRecord()
{
    // Only a record without a script class destroys its object here, and it does so while the
    // state and the cell still exist.
    if (!m_pClass && m_pObject)
        m_pObject->DestroyClass();
    m_pObject = nullptr;
    if (m_pState)
        m_pState->Destroy();
    m_pState = nullptr;
    cNativeCell::Destroy(m_uCell);
    m_uCell = 0;
}

void cObjRecord::Destroy()
{
    delete this;
}

void cObjRecord::SetObject(cBaseClass* object)
{
    m_pObject = object;
    cNativeCell::SetObject(m_uCell, object);
}

void cObjRecord::SetId(int32_t id)
{
    m_nID = id;
    cNativeCell::SetId(m_uCell, id);
    SetDataWord(HEADER_ID, id);
}

int32_t cObjRecord::GetDataWord(int32_t index) const
{
    const cVMStack* data = m_pState ? m_pState->m_pData : nullptr;
    return data && index >= 0 && index < data->GetCapacity() ? data->Word(index) : 0;
}

void cObjRecord::SetDataWord(int32_t index, int32_t value)
{
    cVMStack* data = m_pState ? m_pState->m_pData : nullptr;
    if (data && index >= 0 && index < data->GetCapacity())
        data->Word(index) = value;
}

tScrAddr cObjRecord::GetDataAddr() const
{
    return m_pState && m_pState->m_pData ? m_pState->m_pData->GetAddr() : 0;
}

void cObjRecord::SetRestTop(int32_t top)
{
    m_nRestTop = top;
    if (m_pState)
        m_pState->m_iRestTop = top;
}

void cObjRecord::SwitchToSec()
{
    cState* state = m_pState;
    if (!state)
        return;
    // The registers are saved before m_pThis and m_iPC are overwritten below.
    state->m_pSavedThis = state->m_pThis;
    state->m_pSavedFrame = state->m_pFrame;
    // The sum is taken unsigned so that it wraps instead of overflowing. A wait entered at m_iPC
    // 41 saves 42.
    state->m_iSavedPC = static_cast<int32_t>(static_cast<uint32_t>(state->m_iPC) + 1u);
    state->m_pThis = GetDataAddr();
    state->m_iPC = cState::kIdlePC;
}

void cObjRecord::SwitchToBack()
{
    if (!m_pState)
        return;
    m_pState->SwitchToBack(m_nRestTop);
    m_pState->ReleaseAbove(m_nRestTop);
}

// The data top goes back to where creation left it, never to the exported
// size of a native class, which may exceed the stack; the table word goes back
// to the class's own together with the default state.
void cObjRecord::ForceReturn()
{
    cState* state = m_pState;
    if (!state || !state->m_pData)
        return;
    // The frame goes back to element 0 of the data, and m_pThis and both saved registers take the
    // same address below, so none of them still points into the dropped call.
    state->m_pFrame = state->m_pData->GetAddr();
    state->m_pData->SetTop(m_nRestTop);
    state->ReleaseAbove(m_nRestTop);
    state->EmptyCalls();
    state->m_pThis = state->m_pSavedThis = state->m_pSavedFrame = state->m_pFrame;
    state->m_iPC = state->m_iSavedPC = cState::kIdlePC;
    m_nState = -1;
    // A native class has no script class to take a table from, so its table word stays as it is.
    if (m_pClass)
        SetDataWord(HEADER_TABLE, static_cast<int32_t>(m_pClass->m_pSlots));
}
