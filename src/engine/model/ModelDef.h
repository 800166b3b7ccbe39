#pragma once
// A model definition. Stand-in until model definitions land: its data pool.

#include "engine/model/ModelDataPool.h"

class cModelDef
{
public:
    virtual ~cModelDef() = default;
    cModelDataPool m_DataPool;
};

inline cModelDataPool* GetDataPool(cModelDef* def)
{
    return &def->m_DataPool;
}
