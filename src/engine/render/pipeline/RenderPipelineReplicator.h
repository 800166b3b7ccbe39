#pragma once
// The class records of render pipelines and render stream data, by name:
// - every class that a shader script or a model file can name registers one
//   record before main, from a unit of a library linked whole; the tables are
//   made on first use and are only read once main runs;
// - two tables of 32 records each, one for pipelines and one for stream data;
//   a 33rd record is an error of the error scheme, so the program does not start;
// - names compare exactly (case matters); the first record of a name wins, a
//   later record of the same name is kept but never found.

#include <cstdint>

struct lua_State;

struct cRenderPipelineReplicator
{
    const char* m_szName;          // what the class's GetClassName answers
    void* (*InstanceFunction)();   // a new object of the class: a cRenderPipeline or a cRSD by table
    void (*RegisterLuaInterface)(lua_State* state); // null for stream data

    static void AddPipelineReplicator(const cRenderPipelineReplicator* record);
    static void AddStreamReplicator(const cRenderPipelineReplicator* record);
};

// One pair of tables. The program has one (ReplicatorTables); tests make their own.
class cReplicatorTables
{
public:
    static constexpr int kMaxRecords = 32;

    // Appends the record; a full table raises the error with the refused record's name.
    void AddPipelineReplicator(const cRenderPipelineReplicator* record);
    void AddStreamReplicator(const cRenderPipelineReplicator* record);

    int GetNumPipelineReplicators() const { return m_nPipelines; }
    int GetNumStreamReplicators() const { return m_nStreams; }
    // No range check: the index is below the count.
    const cRenderPipelineReplicator* GetPipelineReplicator(int index) const { return m_apPipelines[index]; }
    const cRenderPipelineReplicator* GetStreamReplicator(int index) const { return m_apStreams[index]; }
    // The first record of that name, null when none.
    const cRenderPipelineReplicator* FindPipelineReplicator(const char* name) const;
    const cRenderPipelineReplicator* FindStreamReplicator(const char* name) const;

private:
    const cRenderPipelineReplicator* m_apPipelines[kMaxRecords] = {};
    const cRenderPipelineReplicator* m_apStreams[kMaxRecords] = {};
    int32_t m_nPipelines = 0;
    int32_t m_nStreams = 0;
};

// The program's tables, made on first use.
cReplicatorTables& ReplicatorTables();

int GetNumPipelineReplicators();
const cRenderPipelineReplicator* GetPipelineReplicator(int index);
const cRenderPipelineReplicator* FindPipelineReplicator(const char* name);
int GetNumStreamReplicators();
const cRenderPipelineReplicator* GetStreamReplicator(int index);
const cRenderPipelineReplicator* FindStreamReplicator(const char* name);
