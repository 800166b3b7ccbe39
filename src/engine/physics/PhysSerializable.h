#pragma once
// The serialisable root of every saved physics object: the point-mass models
// and the rigid world's bodies and joints. Load and Save answer the bytes they
// moved; at this level nothing is moved.

class cStream;

class cPhysSerializable
{
public:
    virtual ~cPhysSerializable() = default;
    virtual int Load(cStream* stream) { return 0; }
    virtual int Save(cStream* stream) { return 0; }
    // Without effect here; the models draw through it, the joints leave it empty.
    virtual void Draw() {}
};
