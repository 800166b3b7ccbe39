#pragma once
// The console layout's water stream data, class "RSDPertRRXBOX": the same arrays,
// built from the same data items by the same rules and stored in the same form as
// "RSDPertRRPC", whose checks it shares. On this platform it draws through the
// same device buffers.

#include "engine/shader/rsd/RSDPertRRDX.h"

class cRSDPertRRXBOX : public cRSDPertRRDX
{
public:
    const char* GetClassName() const override { return "RSDPertRRXBOX"; }
    void DeleteFunction() override;

    static void* InstanceFunction();
};
