#pragma once
// The script class manager. Stand-in until the script class manager lands: no
// script object exists yet, so the only block it saves is the empty one (no
// project, no object, an empty object table) and the only one it loads.

class cStream;

class cClassManager
{
public:
    virtual ~cClassManager() = default;

    // The manager's block of a saved game; 1 when it went through whole.
    virtual int Save(cStream* stream);
    // 0 for a block that names projects or objects: they cannot be made again.
    virtual int Load(cStream* stream);
};

// The one class manager, created and deleted with the script system; null outside it.
extern cClassManager* g_pClassManager;
