#pragma once
// An entry of the physics manager's second table. Stand-in until the physics
// subsystem lands: only the index by which a saved game refers to it.

#include <cstdint>

class cJoint
{
public:
    virtual ~cJoint() = default;

    int32_t m_nIndex = -1;   // its slot in the manager's table
};
