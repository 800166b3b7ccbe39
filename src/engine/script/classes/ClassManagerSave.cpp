// Saving and loading the script objects of a game.
#include "engine/script/classes/ClassManager.h"

#include <cstring>

#include "engine/core/containers/EmptyHeap.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"

namespace {

constexpr int kProjectKeyBytes = 784;

} // namespace

// A wait suspends a script at the native call that began it, and it goes on
// at the next instruction.
bool cClassManager::ResumesAfterCall(int32_t pc) const
{
    if (pc <= 0 || pc == cState::kIdlePC)
        return true;
    const tInstruction* call = m_pVM ? m_pVM->GetInstruction(pc - 1) : nullptr;
    return call && call->m_cGroup == GROUP_NAT;
}

int cClassManager::SaveProjects(cStream* stream)
{
    guard(cClassManager::SaveProjects);
    cStrHash* loaded = m_pVM ? m_pVM->GetLoadedProjects() : nullptr;
    int32_t count = 0;
    if (loaded) {
        for (int32_t b = 0; b < loaded->GetBuckets(); b++)
            for (const cHNod* node = loaded->GetBucket(b)->m_pNext; node; node = node->m_pNext)
                if (node->m_pName)
                    count++;
    }
    if (!StreamWriteI32(stream, count)) {
        Printf(CH_SCRIPT, "SAVE problem: project list not written\n");
        return 0;
    }
    if (!m_pVM)
        return 0;
    for (int32_t b = 0; loaded && b < loaded->GetBuckets(); b++) {
        for (const cHNod* node = loaded->GetBucket(b)->m_pNext; node; node = node->m_pNext) {
            if (node->m_pName && !stream->WriteString(node->m_pName)) {
                Printf(CH_SCRIPT, "SAVE problem: project key not written: %s\n", node->m_pName);
                return 0;
            }
        }
    }
    return 1;
    unguard;
}

int cClassManager::LoadProjects(cStream* stream)
{
    guard(cClassManager::LoadProjects);
    int32_t count = 0;
    if (!StreamReadI32(stream, count))
        count = 0;
    char key[kProjectKeyBytes];
    for (int32_t i = 0; i < count; i++) {
        // A key too long for the buffer is read to its end, so that the rest
        // of the save stays in step, and not loaded: it names no project.
        int32_t length = 0;
        bool ended = false;
        bool tooLong = false;
        char byte = 0;
        while (StreamRead(stream, &byte, 1)) {
            if (byte == 0) {
                ended = true;
                break;
            }
            if (length < kProjectKeyBytes - 1)
                key[length++] = byte;
            else
                tooLong = true;
        }
        key[length] = 0;
        if (!ended)
            break;
        if (tooLong) {
            Printf(CH_SCRIPT, "LOAD problem: project key longer than %d characters skipped\n", kProjectKeyBytes - 1);
            continue;
        }
        if (m_pVM)
            m_pVM->SmartLoadPrj(key, 0x5fe);
    }
    return 1;
    unguard;
}

int cClassManager::Save(cStream* stream)
{
    guard(cClassManager::Save);
    if (!SaveProjects(stream))
        return 0;
    const int32_t total = m_pObjects->GetCount();
    int32_t saved = 0;
    for (int32_t id = 0; id < total; id++) {
        const cObjRecord* record = GetRecord(id);
        if (record && (record->m_dwFlags & cObjRecord::kSaveable))
            saved++;
    }
    if (!StreamWriteI32(stream, saved) || !StreamWriteI32(stream, total))
        return 0;
    if (total <= 0)
        return 1;

    int32_t* map = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * static_cast<size_t>(total)));
    auto fail = [map]() {
        cDebugSystem::SafeFree(map);
        return 0;
    };
    int32_t position = 0;
    for (int32_t id = 0; id < total; id++) {
        cObjRecord* record = GetRecord(id);
        map[id] = -1;
        if (!record || !(record->m_dwFlags & cObjRecord::kSaveable))
            continue;
        if (record->m_nClassID >= 0 && !record->m_pClass) {
            Printf(CH_SCRIPT, "SAVE problem: script class ID valid, but invalid definition\n");
            return fail();
        }
        cBaseClass* object = record->GetObject();
        const cClassReplicator* replicator = object ? object->GetReplicator() : nullptr;
        const char* name = replicator && replicator->m_szName ? replicator->m_szName : "";
        const int32_t length = object ? static_cast<int32_t>(std::strlen(name)) : -1;
        const int32_t header[5] = { length, record->m_nState, record->m_nID, record->m_nClassID,
                                    record->m_nDataSize };
        if (!StreamWriteI32s(stream, header, 5))
            return fail();
        if (length > 0 && !StreamWrite(stream, name, length))
            return fail();
        if (!record->m_pClass && object && !object->Save(stream))
            return fail();
        if (!record->m_pState || !record->m_pState->Save(stream))
            return fail();
        map[id] = position++;
    }
    const bool written = StreamWriteI32s(stream, map, total);
    cDebugSystem::SafeFree(map);
    return written ? 1 : 0;
    unguard;
}

int cClassManager::Load(cStream* stream)
{
    guard(cClassManager::Load);
    // The saved objects' tables and the projects loaded with them may answer a call site otherwise.
    ScrVersion::Move();
    cBaseClass::s_ClearReferences();
    if (!LoadProjects(stream))
        return 0;
    int32_t saved = -1;
    int32_t total = -1;
    if (!StreamReadI32(stream, saved))
        saved = -1;
    if (!StreamReadI32(stream, total))
        total = -1;
    if (saved < 0 || total < 0 || saved > total) {
        Printf(CH_SCRIPT, "LOAD problem: object counts %d of %d\n", saved, total);
        return 0;
    }
    RemoveAllObjects(0);
    // The last load's map goes with its objects; the size always is the map's.
    if (m_pIDMap)
        cDebugSystem::SafeFree(m_pIDMap);
    m_pIDMap = nullptr;
    m_nIDMapSize = 0;

    for (int32_t i = 0; i < saved; i++) {
        int32_t header[5];
        if (!StreamReadI32s(stream, header, 5))
            return 0;
        const int32_t length = header[0];
        const int32_t classId = header[3];
        char name[256];
        name[0] = 0;
        if (length > 0) {
            if (length >= static_cast<int32_t>(sizeof(name)) || !StreamRead(stream, name, length))
                return 0;
            name[length] = 0;
        }
        int32_t id = -1;
        if (classId >= 0)
            id = CreateInstance(classId, 1, 1);
        else if (length > 0)
            id = CreateInstance(name, 1);
        else
            continue;
        cObjRecord* record = id >= 0 ? GetRecord(id) : nullptr;
        if (!record) {
            Printf(CH_SCRIPT, "LOAD problem: saved object %d not re-created\n", i);
            return 0;
        }
        record->m_nState = header[1];
        cBaseClass* object = record->GetObject();
        if (classId < 0 && (!object || !object->Load(stream)))
            return 0;
        if (!record->m_pState || !record->m_pState->Load(stream))
            return 0;
        // No object is ever below its own data: the next call would push its frame over it.
        const int32_t top = record->m_pState->m_pData ? record->m_pState->m_pData->GetTop() : -1;
        if (top < record->m_nRestTop) {
            Printf(CH_SCRIPT, "LOAD problem: saved object %d ends at data word %d, below its object's data\n", i, top);
            return 0;
        }
        // The header words are the manager's to write: a string there would be lost.
        for (const tManagedRec& managed : record->m_pState->GetManaged()) {
            if (managed.m_iKind == MANAGED_STRING && managed.m_iSlot < cObjRecord::HEADER_WORDS) {
                Printf(CH_SCRIPT, "LOAD problem: saved object %d keeps a string in its header word %d\n", i,
                       managed.m_iSlot);
                return 0;
            }
        }
        // A suspended call whose object or frame named no data word, or that
        // does not go on after a native call, has nowhere to go on from: the
        // object starts idle instead.
        if (!record->m_pState->CanResume() || !ResumesAfterCall(record->m_pState->m_iSavedPC)) {
            Printf(CH_SCRIPT, "LOAD problem: saved object %d cannot resume its script and starts idle\n", i);
            record->ForceReturn();
        }
    }

    if (total > 0) {
        // A count the stream cannot hold is refused before it sizes an allocation.
        if (StreamBytesLeft(stream) < int64_t(4) * total)
            return 0;
        m_pIDMap = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * static_cast<size_t>(total)));
        if (!StreamReadI32s(stream, m_pIDMap, total)) {
            cDebugSystem::SafeFree(m_pIDMap);
            m_pIDMap = nullptr;
            return 0;
        }
        m_nIDMapSize = total;
        for (int32_t id = 0; id < m_pObjects->GetCount(); id++)
            if (cObjRecord* record = GetRecord(id); record && record->m_pState)
                record->m_pState->Restore(this);
        cBaseClass::s_ResolveReferences();
    }
    return 1;
    unguard;
}
