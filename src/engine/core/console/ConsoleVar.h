#pragma once
// Typed console variables: a value with default, bounds, latch and an optional
// link to a variable of the program that mirrors every value the console sets.

#include <cstddef>
#include <cstdint>

#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/debug/DebugSystem.h"

// Type numbers of registration, function parameter lists and the configuration file.
enum eConsoleVarType : int
{
    CVAR_BYTE = 1,
    CVAR_CHAR = 2,
    CVAR_WORD = 3,
    CVAR_INT = 4,
    CVAR_DWORD = 5,
    CVAR_FLOAT = 6,
    CVAR_STRING = 7,
};

// Longest text the console composes from one value (display, linking, configuration).
constexpr size_t kConsoleTextMax = 2048;

// A new console-created variable of the type number with value 0 (or the empty text); null for other numbers.
cConsoleVar* CreateVar(const char* name, int type);
// The type number of "byte" ... "string", ignoring case; -1 for any other name.
int TypeNameToVarType(const char* typeName);

template <class T>
class cConsoleVarTempl : public cConsoleVar
{
public:
    cConsoleVarTempl(const char* name, T initial)
        : cConsoleVar(name), m_Value(initial), m_Min(initial), m_Max(initial), m_pLinked(nullptr), m_Default(initial),
          m_Latch(initial)
    {
    }

    using cConsoleVar::Print;
    using cConsoleVar::Scan;

    void Scan(const char* text) override
    {
        guard(cConsoleVarTempl::Scan);
        if (!text)
            return;
        if (m_pLinked)
            Scan(text, m_pLinked);
        Scan(text, &m_Value);
        unguard;
    }

    void Print(char* buffer, size_t size) override
    {
        guard(cConsoleVarTempl::Print);
        if (buffer && size)
            Print(buffer, size, m_pLinked ? m_pLinked : &m_Value);
        unguard;
    }

    void ResetToDefault() override { m_Value = m_Default; }

    void ScanDefault(const char* text) override
    {
        if (text)
            Scan(text, &m_Default);
    }
    void PrintDefault(char* buffer, size_t size) override
    {
        if (buffer && size)
            Print(buffer, size, &m_Default);
    }
    void ScanLatch(const char* text) override
    {
        if (!text)
            return;
        Scan(text, &m_Latch);
        m_nFlags |= SLOT_LATCH_PENDING;
    }
    void PrintLatch(char* buffer, size_t size) override
    {
        if (buffer && size)
            Print(buffer, size, &m_Latch);
    }
    void PrintRangeMin(char* buffer, size_t size) override
    {
        if ((m_nFlags & SLOT_HAS_MIN) && buffer && size)
            Print(buffer, size, &m_Min);
    }
    void PrintRangeMax(char* buffer, size_t size) override
    {
        if ((m_nFlags & SLOT_HAS_MAX) && buffer && size)
            Print(buffer, size, &m_Max);
    }
    void UpdateFromLatch() override
    {
        if (!(m_nFlags & SLOT_LATCH_PENDING))
            return;
        SetValue(GetLatch());
        m_nFlags &= ~SLOT_LATCH_PENDING;
    }

    // The program variable takes a value through its text form: the default (mode 1),
    // its own value (mode 2) or the console's value (any other mode).
    void LinkWithVar(void* variable, int mode) override
    {
        guard(cConsoleVarTempl::LinkWithVar);
        m_pLinked = static_cast<T*>(variable);
        if (!m_pLinked)
            return;
        char text[kConsoleTextMax];
        text[0] = 0;
        Print(text, sizeof(text), mode == 1 ? &m_Default : mode == 2 ? m_pLinked : &m_Value);
        Scan(text, m_pLinked);
        unguard;
    }

    // The typed text forms; the typed classes give them.
    virtual void Scan(const char* text, T* destination) {}
    virtual void Print(char* buffer, size_t size, const T* source) {}

    virtual T GetValue() { return m_Value; }
    virtual void SetValue(T value) { m_Value = value; }
    virtual T GetLatch() { return m_Latch; }
    virtual void SetLatch(T value)
    {
        m_Latch = value;
        m_nFlags |= SLOT_LATCH_PENDING;
    }
    virtual T GetDefault() { return m_Default; }
    virtual void SetDefault(T value) { m_Default = value; }

    T* GetLinked() const { return m_pLinked; }

protected:
    T m_Value;
    T m_Min;
    T m_Max;
    T* m_pLinked;
    T m_Default;
    T m_Latch;
};

// Text form and width of each numeric value type.
template <class T>
struct tVarTraits;

template <class T>
class cVarNumber : public cConsoleVarTempl<T>
{
public:
    using Base = cConsoleVarTempl<T>;
    cVarNumber(const char* name, T initial) : Base(name, initial) {}

    using Base::Print;
    using Base::Scan;

    // Reads the number at the start of text (a text without one keeps the value), then
    // clamps to the bounds in force and notifies.
    void Scan(const char* text, T* destination) override
    {
        guard(cVarNumber::Scan);
        T value;
        if (tVarTraits<T>::Read(text, &value))
            *destination = value;
        if ((this->m_nFlags & SLOT_HAS_MIN) && destination != &this->m_Min && *destination < this->m_Min)
            *destination = this->m_Min;
        if ((this->m_nFlags & SLOT_HAS_MAX) && destination != &this->m_Max && *destination > this->m_Max)
            *destination = this->m_Max;
        this->NotifyChangedValue();
        unguard;
    }

    void Print(char* buffer, size_t size, const T* source) override { tVarTraits<T>::Write(buffer, size, *source); }

    void ScanRangeMin(const char* text) override
    {
        guard(cVarNumber::ScanRangeMin);
        Scan(text, &this->m_Min);
        this->m_nFlags |= SLOT_HAS_MIN;
        ClampAll();
        unguard;
    }

    void ScanRangeMax(const char* text) override
    {
        guard(cVarNumber::ScanRangeMax);
        Scan(text, &this->m_Max);
        this->m_nFlags |= SLOT_HAS_MAX;
        ClampAll();
        unguard;
    }

private:
    void Clamp(T* value) const
    {
        if ((this->m_nFlags & SLOT_HAS_MIN) && *value < this->m_Min)
            *value = this->m_Min;
        if ((this->m_nFlags & SLOT_HAS_MAX) && *value > this->m_Max)
            *value = this->m_Max;
    }
    void ClampAll()
    {
        Clamp(&this->m_Value);
        Clamp(&this->m_Default);
        Clamp(&this->m_Latch);
        if (this->m_pLinked)
            Clamp(this->m_pLinked);
    }
};

// The console-created numeric variables: number and raw access of the slot interface.
template <class T>
class cCVarNumber final : public cVarNumber<T>
{
public:
    explicit cCVarNumber(const char* name) : cVarNumber<T>(name, T(0)) {}

    float GetNumber() override { return static_cast<float>(Source()); }
    // Truncates toward zero and keeps the type's low bits; no bounds apply.
    void SetNumber(float value) override
    {
        guard(cCVarNumber::SetNumber);
        const T stored = tVarTraits<T>::FromNumber(value);
        this->m_Value = stored;
        if (this->m_pLinked)
            *this->m_pLinked = stored;
        this->NotifyChangedValue();
        unguard;
    }
    uintptr_t GetRawValue() override { return tVarTraits<T>::Raw(Source()); }
    void GetTypeName(char* buffer) override;

private:
    T Source() const { return this->m_pLinked ? *this->m_pLinked : this->m_Value; }
};

template <> struct tVarTraits<uint8_t>  { static constexpr const char* kName = "byte";  static bool Read(const char*, uint8_t*);  static void Write(char*, size_t, uint8_t);  static uint8_t FromNumber(float);  static uintptr_t Raw(uint8_t); };
template <> struct tVarTraits<int8_t>   { static constexpr const char* kName = "char";  static bool Read(const char*, int8_t*);   static void Write(char*, size_t, int8_t);   static int8_t FromNumber(float);   static uintptr_t Raw(int8_t); };
template <> struct tVarTraits<uint16_t> { static constexpr const char* kName = "word";  static bool Read(const char*, uint16_t*); static void Write(char*, size_t, uint16_t); static uint16_t FromNumber(float); static uintptr_t Raw(uint16_t); };
template <> struct tVarTraits<int32_t>  { static constexpr const char* kName = "int";   static bool Read(const char*, int32_t*);  static void Write(char*, size_t, int32_t);  static int32_t FromNumber(float);  static uintptr_t Raw(int32_t); };
template <> struct tVarTraits<uint32_t> { static constexpr const char* kName = "dword"; static bool Read(const char*, uint32_t*); static void Write(char*, size_t, uint32_t); static uint32_t FromNumber(float); static uintptr_t Raw(uint32_t); };
template <> struct tVarTraits<float>    { static constexpr const char* kName = "float"; static bool Read(const char*, float*);    static void Write(char*, size_t, float);    static float FromNumber(float);    static uintptr_t Raw(float); };

void CopyTypeName(char* buffer, const char* name);

template <class T>
void cCVarNumber<T>::GetTypeName(char* buffer)
{
    CopyTypeName(buffer, tVarTraits<T>::kName);
}

using cVarByte = cVarNumber<uint8_t>;
using cVarChar = cVarNumber<int8_t>;
using cVarWord = cVarNumber<uint16_t>;
using cVarInt = cVarNumber<int32_t>;
using cVarDWord = cVarNumber<uint32_t>;
using cVarFloat = cVarNumber<float>;
using cCVarByte = cCVarNumber<uint8_t>;
using cCVarChar = cCVarNumber<int8_t>;
using cCVarWord = cCVarNumber<uint16_t>;
using cCVarInt = cCVarNumber<int32_t>;
using cCVarDWord = cCVarNumber<uint32_t>;
using cCVarFloat = cCVarNumber<float>;

// Texts are owned copies; no two fields share one. A linked program text is the
// program's until this variable has written its own copy there: only that copy is
// ever released, so a program may link a variable that holds a literal.
class cVarString : public cConsoleVarTempl<char*>
{
public:
    using Base = cConsoleVarTempl<char*>;
    explicit cVarString(const char* name) : Base(name, nullptr) {}

    using Base::Print;
    using Base::Scan;

    // A quoted text (up to the next quote or the end) or one word, after leading spaces.
    void Scan(const char* text, char** destination) override;
    void Print(char* buffer, size_t size, char* const* source) override;

    // Texts have no order here: bounds are not taken.
    void ScanRangeMin(const char* text) override {}
    void ScanRangeMax(const char* text) override {}
    void ResetToDefault() override;

    void SetValue(char* value) override;
    void SetLatch(char* value) override;
    void SetDefault(char* value) override;

protected:
    // Stores a copy of text in destination, releasing only a text this variable owns.
    void Store(char** destination, const char* text);
    char* m_pLinkedOwn = nullptr; // the copy this variable last wrote into the program's text
};

class cCVarString final : public cVarString
{
public:
    cCVarString(const char* name, const char* defaultText);
    ~cCVarString() override;

    void SetString(const char* text) override;
    const char* GetString() override { return m_Value; }
    uintptr_t GetRawValue() override { return reinterpret_cast<uintptr_t>(m_Value); }
    void GetTypeName(char* buffer) override { CopyTypeName(buffer, "string"); }
};
