#pragma once
// The rigid world's contact generator. Stand-in until the rigid world lands: its
// test, the world's collision callback, finds nothing.

class cPhysWorld;

class cCollMan
{
public:
    cCollMan() = default;
    virtual ~cCollMan() = default;
    cCollMan(const cCollMan&) = delete;
    cCollMan& operator=(const cCollMan&) = delete;

    static void Test(cPhysWorld* world) {}
};
