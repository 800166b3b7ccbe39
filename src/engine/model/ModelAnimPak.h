#pragma once
// An animation pak. Stand-in until animation paks land: its data pool.

#include "engine/model/ModelDataPool.h"

class cModelAnimPak
{
public:
    virtual ~cModelAnimPak() = default;
    cModelDataPool m_DataPool;
};

inline cModelDataPool* GetDataPool(cModelAnimPak* pak)
{
    return &pak->m_DataPool;
}
