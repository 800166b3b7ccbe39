/*
 * Keeps the two tables of class records and answers lookups by name or index. The static Add
 * functions run while the program's constants are initialized and fill the single pair of tables;
 * the free functions below read that same pair for the managers. Only pointers are stored, so a
 * record must live as long as the tables.
 */
#include "engine/render/pipeline/RenderPipelineReplicator.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace {

// Searches in the order of registration, which makes the first of two equal names win. Null
// records and records without a name are passed over, and a null name finds nothing.
const cRenderPipelineReplicator* Find(const cRenderPipelineReplicator* const* records, int count, const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (records[i] && records[i]->m_szName && strcmp(records[i]->m_szName, name) == 0)
            return records[i];
    return nullptr;
}

// Gives the error message a printable string even for a null or unnamed record.
const char* NameOf(const cRenderPipelineReplicator* record)
{
    return record && record->m_szName ? record->m_szName : "";
}

} // namespace

void cReplicatorTables::AddPipelineReplicator(const cRenderPipelineReplicator* record)
{
    // Tested before the write: with 32 records held, the next index would be 32, one past the
    // array's end.
    if (m_nPipelines >= kMaxRecords)
        error_exit_in("cRenderPipelineReplicator::AddPipelineReplicator", CH_SYSTEM,
                      "Too many pipeline replicators %d. Limit reached at %s\n", int(m_nPipelines), NameOf(record));
    // Records are only appended, so an index once given keeps naming the same record.
    m_apPipelines[m_nPipelines++] = record;
}

void cReplicatorTables::AddStreamReplicator(const cRenderPipelineReplicator* record)
{
    if (m_nStreams >= kMaxRecords)
        error_exit_in("cRenderPipelineReplicator::AddStreamReplicator", CH_SYSTEM,
                      "Too many stream replicators %d. Limit reached at %s\n", int(m_nStreams), NameOf(record));
    m_apStreams[m_nStreams++] = record;
}

const cRenderPipelineReplicator* cReplicatorTables::FindPipelineReplicator(const char* name) const
{
    return Find(m_apPipelines, m_nPipelines, name);
}

const cRenderPipelineReplicator* cReplicatorTables::FindStreamReplicator(const char* name) const
{
    return Find(m_apStreams, m_nStreams, name);
}

cReplicatorTables& ReplicatorTables()
{
    // Built on the first call, because constants in different source files are initialized in no
    // fixed order; a plain global could be used by a registration before it was constructed.
    static cReplicatorTables tables;
    return tables;
}

void cRenderPipelineReplicator::AddPipelineReplicator(const cRenderPipelineReplicator* record)
{
    ReplicatorTables().AddPipelineReplicator(record);
}

void cRenderPipelineReplicator::AddStreamReplicator(const cRenderPipelineReplicator* record)
{
    ReplicatorTables().AddStreamReplicator(record);
}

int GetNumPipelineReplicators()
{
    return ReplicatorTables().GetNumPipelineReplicators();
}

const cRenderPipelineReplicator* GetPipelineReplicator(int index)
{
    return ReplicatorTables().GetPipelineReplicator(index);
}

const cRenderPipelineReplicator* FindPipelineReplicator(const char* name)
{
    return ReplicatorTables().FindPipelineReplicator(name);
}

int GetNumStreamReplicators()
{
    return ReplicatorTables().GetNumStreamReplicators();
}

const cRenderPipelineReplicator* GetStreamReplicator(int index)
{
    return ReplicatorTables().GetStreamReplicator(index);
}

const cRenderPipelineReplicator* FindStreamReplicator(const char* name)
{
    return ReplicatorTables().FindStreamReplicator(name);
}
