/*
 * Turns entity key texts into typed values, and turns each key's default into one declaration line
 * of the level editor's class file. The constructors pick a keyword, and Save joins it with the
 * name, the comment and the text from GetPropertyData. The GetPropertyData overrides here all
 * format into one static buffer, so a result has to be used up before the next such call and by
 * one thread at a time. The Read methods touch neither that buffer nor the stored default.
 */
#include "engine/object/KeyProperty.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"

char cKeyProperty::s_szData[cKeyProperty::DATA_SIZE];

namespace {

bool IsEmpty(const char* value)
{
    return !value || !value[0];
}

// Formats into the shared text, cut to fit.
const char* SetData(char* data, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* SetData(char* data, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf ends the text with a zero even when it cuts, and AddData relies on that when it
    // measures the text with strlen.
    vsnprintf(data, cKeyProperty::DATA_SIZE, format, args);
    va_end(args);
    return data;
}

// Appends to the shared text, cut to fit.
void AddData(char* data, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddData(char* data, const char* format, ...)
{
    const size_t used = strlen(data);
    va_list args;
    va_start(args, format);
    // Once the buffer is full, used is 2047 and one byte is left, so a further append only
    // rewrites the terminator.
    vsnprintf(data + used, cKeyProperty::DATA_SIZE - used, format, args);
    va_end(args);
}

// The conversion of a number key, and the assertion text of a value that does not parse.
template <typename T>
struct tNumberText;

template <>
struct tNumberText<int32_t>
{
    static constexpr const char* FORMAT = "%d";
    static constexpr const char* CHECK = "sscanf(value, \"%d\", &t) == 1";
};

template <>
struct tNumberText<float>
{
    // One string serves both directions: printf's variable arguments turn a float into the double
    // that %f prints, while sscanf's %f fills a float.
    static constexpr const char* FORMAT = "%f";
    static constexpr const char* CHECK = "sscanf(value, \"%f\", &t) == 1";
};

template <typename T>
T ReadNumber(const char* value)
{
    if (IsEmpty(value))
        return T{};
    T t{};
    // Only the leading number has to parse: "12abc" gives 12 and "3.7" read as an int gives 3,
    // while "abc" raises the assertion.
    if (sscanf(value, tNumberText<T>::FORMAT, &t) != 1) {
        cDebugSystem::AssertHelper(tNumberText<T>::CHECK, __FILE__, __LINE__);
        return T{};
    }
    return t;
}

} // namespace

tKeyListItem* NewItemListElement(int32_t value, const char* name, tKeyListItem* next)
{
    // The name pointer is stored, not copied, so the text must outlive the list.
    return new tKeyListItem{ name, value, next };
}

cKeyProperty::cKeyProperty(const char* name, const char* comment) : m_pszName(name), m_pszComment(comment) {}

void cKeyProperty::Save(FILE* file)
{
    guard(cKeyProperty::Save);
    if (!file)
        return;
    const char* type = GetPropertyType();
    const char* data = GetPropertyData();
    // An int key Speed with comment Pace and default 5 gives a tab and declare_property(id,
    // "Speed", "Pace", 5). The word id is literal text.
    PakFprintf(file, "\t%s(id, \"%s\", \"%s\", %s)\n", type, m_pszName ? m_pszName : "",
               m_pszComment ? m_pszComment : "", data ? data : "");
    unguard;
}

const char* cKeyProperty::GetPropertyType()
{
    return m_pszKeyword ? m_pszKeyword : "NO_PROPERTY_TYPE";
}

template <typename T>
cKeyNumberProperty<T>::cKeyNumberProperty(const char* name, const char* comment, T value)
    : cKeyProperty(name, comment), m_Value(value)
{
    // Int, float and string keys share this keyword; the form of the default tells them apart, as
    // 5, 5.000000 or "5".
    m_pszKeyword = "declare_property";
}

template <typename T>
const char* cKeyNumberProperty<T>::GetPropertyData()
{
    return SetData(s_szData, tNumberText<T>::FORMAT, m_Value);
}

template <typename T>
T cKeyNumberProperty<T>::Read(const char* value) const
{
    guard(cKeyNumberProperty::Read);
    return ReadNumber<T>(value);
    unguard;
}

// The members are defined only in this file, so a number key of another type needs its own line
// here and its own tNumberText. These lines must stay below the definitions they instantiate.
template class cKeyNumberProperty<int32_t>;
template class cKeyNumberProperty<float>;

cKeyVectorProperty::cKeyVectorProperty(const char* name, const char* comment, float x, float y, float z)
    : cKeyProperty(name, comment), m_vValue(x, y, z)
{
    m_pszKeyword = "declare_vector_property";
}

const char* cKeyVectorProperty::GetPropertyData()
{
    // Two decimals are kept, so 1.256 is shown as 1.26. The braces and commas belong to the class
    // file; Read expects bare numbers.
    return SetData(s_szData, "{%.2f, %.2f, %.2f}", m_vValue.x, m_vValue.y, m_vValue.z);
}

void cKeyVectorProperty::Read(const char* value, tVect3* out) const
{
    guard(cKeyVectorProperty::Read);
    *out = g_vZero;
    if (IsEmpty(value))
        return;
    // Parsing goes into a local, so "1 2" leaves the zero vector in *out and not a half-filled (1,
    // 2, 0).
    tVect3 t = g_vZero;
    if (sscanf(value, "%f %f %f", &t.x, &t.y, &t.z) != 3) {
        cDebugSystem::AssertHelper("sscanf(value, \"%f %f %f\", &t.x, &t.y, &t.z) == 3", __FILE__, __LINE__);
        return;
    }
    *out = t;
    unguard;
}

cKeyDirectionProperty::cKeyDirectionProperty(const char* name, const char* comment, float x, float y, float z)
    : cKeyVectorProperty(name, comment, x, y, z)
{
    // Only the keyword differs from a vector key.
    m_pszKeyword = "declare_orientation_property";
}

cKeyStringProperty::cKeyStringProperty(const char* name, const char* comment, const char* value)
    : cKeyProperty(name, comment), m_pszValue(value)
{
    m_pszKeyword = "declare_property";
}

const char* cKeyStringProperty::GetPropertyData()
{
    return SetData(s_szData, "\"%s\"", m_pszValue ? m_pszValue : "");
}

char* cKeyStringProperty::Read(const char* value) const
{
    return sstrdup(value);
}

cKeyFileNameProperty::cKeyFileNameProperty(const char* name, const char* comment, const char* value)
    : cKeyStringProperty(name, comment, value)
{
    m_pszKeyword = "declare_filename_property";
}

cKeyChoiceProperty::cKeyChoiceProperty(const char* name, const char* comment, int32_t value, tKeyListItem* items)
    : cKeyProperty(name, comment), m_nValue(value), m_pItems(items)
{
    m_pszKeyword = "declare_choice_property";
}

cKeyChoiceProperty::~cKeyChoiceProperty()
{
    // The property owns its list, so one list must not be given to two properties. The next
    // pointer is read before its item is deleted.
    while (m_pItems) {
        tKeyListItem* next = m_pItems->m_pNext;
        delete m_pItems;
        m_pItems = next;
    }
}

const char* cKeyChoiceProperty::GetPropertyData()
{
    // Value 1 with the items 0 Off and 1 On gives 1, then 0, "Off", then 1, "On", each on its own
    // line; the last item has no comma after it.
    SetData(s_szData, m_pItems ? "%d,\n" : "%d", m_nValue);
    for (const tKeyListItem* item = m_pItems; item; item = item->m_pNext)
        AddData(s_szData, item->m_pNext ? "\t\t\t%d, \"%s\",\n" : "\t\t\t%d, \"%s\"", item->m_nValue,
                item->m_pszName ? item->m_pszName : "");
    return s_szData;
}

int32_t cKeyChoiceProperty::Read(const char* value) const
{
    guard(cKeyChoiceProperty::Read);
    return ReadNumber<int32_t>(value);
    unguard;
}

cKeyFlagsProperty::cKeyFlagsProperty(const char* name, const char* comment, int32_t value, tKeyListItem* items)
    : cKeyChoiceProperty(name, comment, value, items)
{
    m_pszKeyword = "declare_flags_property";
}

cKeyColorProperty::cKeyColorProperty(const char* name, const char* comment, uint32_t value)
    : cKeyProperty(name, comment), m_dwValue(value)
{
    m_pszKeyword = "declare_color_property";
}

const char* cKeyColorProperty::GetPropertyData()
{
    // 0x80FF4020 gives {128, 255, 64, 32}.
    return SetData(s_szData, "{%d, %d, %d, %d}", (int)(m_dwValue >> 24), (int)((m_dwValue >> 16) & 255),
                   (int)((m_dwValue >> 8) & 255), (int)(m_dwValue & 255));
}

uint32_t cKeyColorProperty::Read(const char* value) const
{
    guard(cKeyColorProperty::Read);
    if (IsEmpty(value))
        return 0;
    int a = 0, r = 0, g = 0, b = 0;
    if (sscanf(value, "%d %d %d %d", &a, &r, &g, &b) != 4) {
        cDebugSystem::AssertHelper("sscanf(value, \"%d %d %d %d\", &a, &r, &g, &b) == 4", __FILE__, __LINE__);
        return 0;
    }
    // The casts come before the shifts so that an alpha above 127 does not overflow a signed int.
    // A red of 300 counts as 44 (300 & 255); alpha loses its high bits in the shift itself.
    return ((uint32_t)a << 24) | ((uint32_t)r & 255) << 16 | ((uint32_t)g & 255) << 8 | ((uint32_t)b & 255);
    unguard;
}
