#pragma once
// Makers of objects by class id: the effect classes and the modifier classes
// each keep one table, into which a class that comes later registers itself.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/system/UncountedScope.h"

template <typename T>
class cFXMakers
{
public:
    using tCreate = T* (*)();
    struct tMaker
    {
        int32_t m_nClassId;
        tCreate m_pfnCreate;
    };

    // The tables live for the whole run: their blocks are not counted as the program's.
    cFXMakers(std::initializer_list<tMaker> makers)
    {
        const platform::UncountedScope processTable;
        m_Makers.assign(makers);
    }

    // A later registration of an id replaces the earlier one.
    void Register(int32_t classId, tCreate create)
    {
        for (tMaker& maker : m_Makers)
            if (maker.m_nClassId == classId) {
                maker.m_pfnCreate = create;
                return;
            }
        const platform::UncountedScope processTable;
        m_Makers.push_back({ classId, create });
    }
    // Null for an id of no class.
    T* Create(int32_t classId) const
    {
        for (const tMaker& maker : m_Makers)
            if (maker.m_nClassId == classId)
                return maker.m_pfnCreate();
        return nullptr;
    }

private:
    std::vector<tMaker> m_Makers;
};
