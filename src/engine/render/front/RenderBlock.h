#pragma once
// The blocks that keep render state across a device reset: little-endian
// 32-bit words written and read one by one, floats by their bit pattern, and a
// borrowed pointer in an 8-byte slot. The block lives in memory only, from a
// precache to the restore of the same run.

#include <cstdint>
#include <cstring>

class cRenderBlockWriter
{
public:
    explicit cRenderBlockWriter(void* block) : m_pAt(static_cast<uint8_t*>(block)) {}

    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_pAt[i] = uint8_t(value >> (8 * i));
        m_pAt += 4;
    }
    void Int(int32_t value) { Word(uint32_t(value)); }
    void Float(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        Word(bits);
    }
    void Floats(const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            Float(values[i]);
    }
    void Pointer(const void* pointer)
    {
        const uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(pointer));
        Word(uint32_t(value));
        Word(uint32_t(value >> 32));
    }
    void Bytes(const void* bytes, size_t size)
    {
        if (size)
            memcpy(m_pAt, bytes, size);
        m_pAt += size;
    }

    // The next size bytes, for a writer of their own.
    void* Take(size_t size)
    {
        uint8_t* at = m_pAt;
        m_pAt += size;
        return at;
    }

private:
    uint8_t* m_pAt;
};

class cRenderBlockReader
{
public:
    explicit cRenderBlockReader(const void* block) : m_pAt(static_cast<const uint8_t*>(block)) {}

    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(m_pAt[i]) << (8 * i);
        m_pAt += 4;
        return value;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        const uint32_t bits = Word();
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void Floats(float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            values[i] = Float();
    }
    void* Pointer()
    {
        const uint64_t low = Word();
        const uint64_t high = Word();
        return reinterpret_cast<void*>(uintptr_t(low | (high << 32)));
    }
    void Bytes(void* bytes, size_t size)
    {
        if (size)
            memcpy(bytes, m_pAt, size);
        m_pAt += size;
    }

    // The next size bytes, for a reader of their own.
    const void* Take(size_t size)
    {
        const uint8_t* at = m_pAt;
        m_pAt += size;
        return at;
    }

private:
    const uint8_t* m_pAt;
};
