#pragma once
// An animation pak: its name, the first-person pak it names and its data pool.
// Stand-in until animation paks are read: Load fails, quietly, unless a subclass
// reads one, and the pak holds no animation lists unless a subclass does.

#include <cstdint>
#include <string>

#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelReplicator.h"

class cModelAnim;
class cModelFileLoad;

class cModelAnimPak
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelAnimPak() = default;
    virtual ~cModelAnimPak() = default;
    cModelAnimPak(const cModelAnimPak&) = delete;
    cModelAnimPak& operator=(const cModelAnimPak&) = delete;

    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    virtual void Destroy();
    virtual void SetName(const char* name) { m_Name = name ? name : ""; }
    virtual bool Load(cModelFileLoad* reader) { return false; }
    // The list for the part of that index: its count and entries (null past its end).
    virtual uint16_t GetAnimCount(uint16_t list) const { return 0; }
    virtual cModelAnim* GetAnim(uint16_t list, uint16_t index) const { return nullptr; }

    const char* GetName() const { return m_Name.c_str(); }

    std::string m_Name;
    std::string m_FirstPersonPak;  // empty: none; "self" names the pak itself
    cModelDataPool m_DataPool;
};

inline cModelDataPool* GetDataPool(cModelAnimPak* pak)
{
    return &pak->m_DataPool;
}
