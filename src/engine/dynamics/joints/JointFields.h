#pragma once
// One field list serves a joint record's save, its load and its size: a joint's list
// names its fields in order, and the walker handed to it writes them, or reads them,
// and counts their bytes either way. A field the stream cannot supply keeps its value.

#include <cstdint>

#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/SaveBlock.h"

class cStream;

namespace physjoint {

class cFieldSaver
{
public:
    explicit cFieldSaver(cStream* stream) : m_pStream(stream) {}

    void Floats(const float* values, int count)
    {
        physblock::PutFloats(m_pStream, values, count);
        m_nBytes += 4 * count;
    }
    // A direction or point of three kept in four floats.
    void Vec3(const float* v) { Floats(v, 3); }
    void Float(const float& v) { Floats(&v, 1); }
    void Word(const int32_t& v, uint32_t /*preset*/)
    {
        physblock::PutWord(m_pStream, uint32_t(v));
        m_nBytes += 4;
    }
    void Limit(const cPhysJointLimit& unit) { m_nBytes += unit.Save(m_pStream); }
    int Bytes() const { return m_nBytes; }

private:
    cStream* m_pStream;
    int m_nBytes = 0;
};

class cFieldLoader
{
public:
    explicit cFieldLoader(cStream* stream) : m_pStream(stream) {}

    void Floats(float* values, int count)
    {
        physblock::GetFloats(m_pStream, values, count);
        m_nBytes += 4 * count;
    }
    // The fourth float is not saved: 0.
    void Vec3(float* v)
    {
        Floats(v, 3);
        v[3] = 0.0f;
    }
    void Float(float& v) { Floats(&v, 1); }
    void Word(int32_t& v, uint32_t preset)
    {
        v = int32_t(physblock::GetWord(m_pStream, preset));
        m_nBytes += 4;
    }
    void Limit(cPhysJointLimit& unit) { m_nBytes += unit.Load(m_pStream); }
    int Bytes() const { return m_nBytes; }

private:
    cStream* m_pStream;
    int m_nBytes = 0;
};

// Walks the fields with a saver: the bytes written.
template <class F>
int SaveFields(cStream* stream, F fields)
{
    cFieldSaver io(stream);
    fields(io);
    return io.Bytes();
}

// Walks the fields with a loader: the bytes read.
template <class F>
int LoadFields(cStream* stream, F fields)
{
    cFieldLoader io(stream);
    fields(io);
    return io.Bytes();
}

} // namespace physjoint
