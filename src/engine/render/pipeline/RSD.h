#pragma once
// Render stream data: the geometry a mesh draws through its shader's pipeline,
// made by class name through the stream-data manager (one new object per request,
// no sharing, no count). The base, class "GenericRSD", reads and writes nothing
// and keeps nothing across a device reset.

class cFile;
class cStream;

class cRSD
{
public:
    cRSD() = default;
    cRSD(const cRSD&) = delete;
    cRSD& operator=(const cRSD&) = delete;

    virtual const char* GetClassName() const { return "GenericRSD"; }
    virtual ~cRSD() = default;
    // The only way the system destroys stream data: the manager calls it.
    virtual void DeleteFunction();
    // True when the object was read from the file.
    virtual bool Load(cFile* file) { return false; }
    // The number of bytes written.
    virtual int Save(cStream* out) { return 0; }
    virtual int GetPrecacheSize() const { return 0; }
    virtual void Precache(void* block) {}
    virtual void DestroyPlatformData() {}
    virtual void Restore(const void* block) {}

    static void* InstanceFunction();
};
