#pragma once
// Typed keys of entity classes. Each class declares one static key property per
// key: its name, a comment and the default the level editor shows. A property
// reads value texts into typed values for the class's HandleKey, and writes its
// own declaration line into the editor class file.

#include <cstdint>
#include <cstdio>

#include "engine/core/math/Vector.h"

// One item of a choice or flags list. Plain heap allocations: lists are made by
// static initialisers, before counted allocation starts.
struct tKeyListItem
{
    const char* m_pszName;
    int32_t m_nValue;     // for flags a bit value
    tKeyListItem* m_pNext;
};

// Lists are written by nesting calls, the first item outermost.
tKeyListItem* NewItemListElement(int32_t value, const char* name, tKeyListItem* next);

class cKeyProperty
{
public:
    static constexpr int DATA_SIZE = 2048;

    cKeyProperty(const char* name, const char* comment);
    virtual ~cKeyProperty() = default;
    cKeyProperty(const cKeyProperty&) = delete;
    cKeyProperty& operator=(const cKeyProperty&) = delete;

    // One declaration line of the editor class file; nothing for a null file.
    virtual void Save(FILE* file);
    // The declaration's name, or "NO_PROPERTY_TYPE".
    virtual const char* GetPropertyType();
    // The default as the editor file shows it, in a text shared by every key
    // property and valid until the next call on any of them; null in the base.
    // A longer text is cut to the buffer.
    virtual const char* GetPropertyData() { return nullptr; }

    const char* m_pszName;
    const char* m_pszComment;
    int32_t m_nSpare = -1;
    const char* m_pszKeyword = nullptr;

protected:
    static char s_szData[DATA_SIZE];
};

// The Read operations leave the default alone. A text that does not parse
// raises the engine assertion; when the user continues, the value is zero.

// A key holding one number, read and written with one conversion ("%d" for
// int32_t, "%f" for float).
template <typename T>
class cKeyNumberProperty : public cKeyProperty
{
public:
    cKeyNumberProperty(const char* name, const char* comment, T value);
    const char* GetPropertyData() override;
    // 0 for a null or empty text.
    T Read(const char* value) const;

    T m_Value;
};

extern template class cKeyNumberProperty<int32_t>;
extern template class cKeyNumberProperty<float>;

using cKeyIntProperty = cKeyNumberProperty<int32_t>;
using cKeyFloatProperty = cKeyNumberProperty<float>;

class cKeyVectorProperty : public cKeyProperty
{
public:
    cKeyVectorProperty(const char* name, const char* comment, float x, float y, float z);
    const char* GetPropertyData() override;
    // Three numbers separated by blanks; the zero vector for a null or empty text.
    void Read(const char* value, tVect3* out) const;

    tVect3 m_vValue;
};

class cKeyDirectionProperty : public cKeyVectorProperty
{
public:
    cKeyDirectionProperty(const char* name, const char* comment, float x, float y, float z);
};

class cKeyStringProperty : public cKeyProperty
{
public:
    cKeyStringProperty(const char* name, const char* comment, const char* value);
    const char* GetPropertyData() override;
    // A counted copy that the caller owns (cDebugSystem::SafeFree); null for a null text.
    char* Read(const char* value) const;

    const char* m_pszValue;
};

class cKeyFileNameProperty : public cKeyStringProperty
{
public:
    cKeyFileNameProperty(const char* name, const char* comment, const char* value);
};

// The items name the values for the editor only; values are read as plain numbers.
class cKeyChoiceProperty : public cKeyProperty
{
public:
    cKeyChoiceProperty(const char* name, const char* comment, int32_t value, tKeyListItem* items);
    // Deletes every item.
    ~cKeyChoiceProperty() override;
    const char* GetPropertyData() override;
    int32_t Read(const char* value) const;

    int32_t m_nValue;
    tKeyListItem* m_pItems;
};

class cKeyFlagsProperty : public cKeyChoiceProperty
{
public:
    cKeyFlagsProperty(const char* name, const char* comment, int32_t value, tKeyListItem* items);
};

class cKeyColorProperty : public cKeyProperty
{
public:
    // 0xAARRGGBB.
    cKeyColorProperty(const char* name, const char* comment, uint32_t value);
    const char* GetPropertyData() override;
    // Alpha, red, green and blue, of which only the low bytes count.
    uint32_t Read(const char* value) const;

    uint32_t m_dwValue;
};
