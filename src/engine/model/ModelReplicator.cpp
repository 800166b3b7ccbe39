// The model component registry.

#include "engine/model/ModelReplicator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/model/ModelFile.h"

// The function-local static is built by the first call, so static replicators in different sources
// may register in whatever order their initialisers run.
cModelReplicatorTable& cModelReplicatorTable::Global()
{
    static cModelReplicatorTable s_Table;
    return s_Table;
}

bool cModelReplicatorTable::Register(cModelReplicator* replicator, char* text, uint32_t textSize)
{
    // Tested before the write, so a full table keeps its entries and the last index used is 255.
    if (m_nCount >= MAX_REPLICATORS) {
        snprintf(text, textSize, "Too many replicators %u. Limit reached at %s\n", m_nCount, replicator->GetName());
        return false;
    }
    m_apEntries[m_nCount++] = replicator;
    return true;
}

const cModelReplicator* cModelReplicatorTable::Find(const char* typeName) const
{
    // An empty name finds nothing, not even a replicator built with a null name, whose stored name
    // is "".
    if (!typeName || !*typeName)
        return nullptr;
    for (uint32_t i = 0; i < m_nCount; i++)
        if (strcmp(m_apEntries[i]->GetName(), typeName) == 0)
            return m_apEntries[i];
    return nullptr;
}

const cModelReplicator* cModelReplicatorTable::Find(uint16_t typeId) const
{
    // The ids are 16 bits of a hash, so two names can share one; the entry registered first then
    // wins.
    for (uint32_t i = 0; i < m_nCount; i++)
        if (m_apEntries[i]->GetTypeId() == typeId)
            return m_apEntries[i];
    return nullptr;
}

// The name's pointer is kept, not its text, so the string must outlive the replicator. A null name
// hashes no bytes and gets the id 0xFFFF.
cModelReplicator::cModelReplicator(const char* typeName, tFactory factory, const cModelReplicator* parent,
                                   cModelReplicatorTable* table)
    : m_pParent(parent), m_pszTypeName(typeName ? typeName : ""), m_pfnFactory(factory),
      m_nTypeId(static_cast<uint16_t>(StringCrc32(typeName)))
{
    char text[256];
    if (table) {
        if (!table->Register(this, text, sizeof text))
            Printf(CH_MESHMAN, "%s", text);
        return;
    }
    if (!cModelReplicatorTable::Global().Register(this, text, sizeof text)) {
        fputs(text, stderr);
        std::abort();
    }
}

bool cModelReplicator::IsKindOf(const char* typeName) const
{
    if (!typeName)
        return false;
    // The walk starts at this replicator, so a class is a kind of itself.
    for (const cModelReplicator* r = this; r; r = r->m_pParent)
        if (strcmp(r->m_pszTypeName, typeName) == 0)
            return true;
    return false;
}

bool cModelReplicator::IsKindOf(const cModelReplicator* other) const
{
    // Compares addresses, whereas operator== compares type ids.
    for (const cModelReplicator* r = this; r; r = r->m_pParent)
        if (r == other)
            return true;
    return false;
}

void cModelReplicator::WriteType(cStream* stream) const
{
    // Low byte first on every host: the id 0x1234 goes out as 34 12.
    const uint8_t b[2] = { uint8_t(m_nTypeId), uint8_t(m_nTypeId >> 8) };
    stream->InternalWrite(2, b);
}

void cModelReplicator::WriteType(cModelFileSave* file) const
{
    file->WriteU16(m_nTypeId);
}

void ReportWrongModelKind()
{
    cDebugSystem::AssertHelper("pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))", __FILE__, __LINE__);
}

uint16_t ReadModelTypeId(cModelFileLoad* file)
{
    return file->ReadU16();
}
