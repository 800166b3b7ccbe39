#pragma once
// The rigid world's contact generator. Stand-in until the rigid world's contact
// generation lands: its test, the world's collision callback, finds nothing.

#include <cstdint>

class cPhysJointContact;

class cCollMan
{
public:
    cCollMan() = default;
    virtual ~cCollMan() = default;
    cCollMan(const cCollMan&) = delete;
    cCollMan& operator=(const cCollMan&) = delete;

    static int32_t Test(cPhysJointContact** pool, int32_t* count, int32_t capacity)
    {
        *count = 0;
        return 0;
    }
};
