/*
 * Converts the saved client record to and from its fixed 604-byte form. A writer and a reader each
 * keep a running offset that moves on by the size of every field, so no offset is written out in
 * the code: the order of the calls is the layout. Encode and Decode must therefore name the same
 * fields in the same order, and a change to one needs the same change in the other.
 */
#include "engine/server/ClientRecord.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/io/LittleEndian.h"

namespace {

// Appends fields to a buffer without checking its size; the caller provides room for all of them.
class cFieldWriter
{
public:
    explicit cFieldWriter(uint8_t* bytes) : m_pBytes(bytes) {}

    void Word(uint32_t value)
    {
        // The lowest byte goes first whatever the machine's own order: 0x01020304 is stored as 04
        // 03 02 01.
        for (int i = 0; i < 4; ++i)
            m_pBytes[m_nOffset++] = static_cast<uint8_t>(value >> (8 * i));
    }
    void Word(int32_t value) { Word(static_cast<uint32_t>(value)); }
    template <int N>
    void Words(const int32_t (&values)[N])
    {
        for (int32_t value : values)
            Word(value);
    }
    void Vector(const tVect3& v)
    {
        // The float's bit pattern is copied into an integer, not converted, so the value comes
        // back exactly.
        for (float value : { v.x, v.y, v.z }) {
            uint32_t bits;
            memcpy(&bits, &value, sizeof(bits));
            Word(bits);
        }
    }
    void Text(const char* text, int size)
    {
        // The whole field is copied, including whatever follows the terminator, so the size must
        // be that of the array.
        memcpy(m_pBytes + m_nOffset, text, size);
        m_nOffset += size;
    }

private:
    uint8_t* m_pBytes;
    int m_nOffset = 0;
};

// Mirror of the writer: each call takes its field at the current offset and steps past it.
class cFieldReader
{
public:
    explicit cFieldReader(const uint8_t* bytes) : m_pBytes(bytes) {}

    uint32_t Dword()
    {
        const uint32_t value = GetLe32(m_pBytes + m_nOffset);
        m_nOffset += 4;
        return value;
    }
    int32_t Int() { return static_cast<int32_t>(Dword()); }
    template <int N>
    void Words(int32_t (&values)[N])
    {
        for (int32_t& value : values)
            value = Int();
    }
    tVect3 Vector()
    {
        float xyz[3];
        for (float& value : xyz) {
            const uint32_t bits = Dword();
            memcpy(&value, &bits, sizeof(value));
        }
        return tVect3(xyz[0], xyz[1], xyz[2]);
    }
    // A text that fills its field keeps a terminator in its last byte.
    void Text(char* text, int size)
    {
        memcpy(text, m_pBytes + m_nOffset, size);
        // Saved bytes need not contain a terminator. In a 32-byte name the byte at 31 is
        // overwritten with 0, so at most 31 characters remain.
        text[size - 1] = 0;
        m_nOffset += size;
    }

private:
    const uint8_t* m_pBytes;
    int m_nOffset = 0;
};

} // namespace

void tSavedClient::Encode(uint8_t* bytes) const
{
    memset(bytes, 0, BYTES);
    cFieldWriter out(bytes);
    out.Word(m_Stats.m_dwChangeMask);
    out.Word(m_Stats.m_nReserved);
    out.Text(m_Stats.m_szName, sizeof(m_Stats.m_szName));
    out.Word(m_Stats.m_nTeam);
    out.Word(m_Stats.m_nReady);
    out.Word(m_Stats.m_nEntity);
    out.Word(m_Stats.m_nExtra);
    out.Words(m_Stats.m_anValues);
    out.Words(m_LastCmd.m_anWords);
    out.Words(m_Data.m_anModule);
    out.Word(m_Data.m_nMode);
    out.Word(m_Data.m_nPlayerEntity);
    out.Word(m_Data.m_nViewEntity);
    out.Words(m_Data.m_anModuleMore);
    // The words before this point take 88 + 40 + 196 bytes, which puts the position at 324, the
    // angles at 336 and the address at 348.
    out.Vector(m_vObserverPos);
    out.Vector(m_vObserverAngles);
    out.Text(m_szAddress, sizeof(m_szAddress));
}

tSavedClient tSavedClient::Decode(const uint8_t* bytes)
{
    // Every field is then read from the bytes, which must hold the full 604.
    tSavedClient r = {};
    cFieldReader in(bytes);
    r.m_Stats.m_dwChangeMask = in.Dword();
    r.m_Stats.m_nReserved = in.Int();
    in.Text(r.m_Stats.m_szName, sizeof(r.m_Stats.m_szName));
    r.m_Stats.m_nTeam = in.Int();
    r.m_Stats.m_nReady = in.Int();
    r.m_Stats.m_nEntity = in.Int();
    r.m_Stats.m_nExtra = in.Int();
    in.Words(r.m_Stats.m_anValues);
    in.Words(r.m_LastCmd.m_anWords);
    in.Words(r.m_Data.m_anModule);
    r.m_Data.m_nMode = in.Int();
    r.m_Data.m_nPlayerEntity = in.Int();
    r.m_Data.m_nViewEntity = in.Int();
    in.Words(r.m_Data.m_anModuleMore);
    r.m_vObserverPos = in.Vector();
    r.m_vObserverAngles = in.Vector();
    in.Text(r.m_szAddress, sizeof(r.m_szAddress));
    return r;
}
