#pragma once
// The argument words that native code hands to script code, built from typed
// values: integers and booleans as they are, floats by their bits, native
// objects by their script address. A double, a 64-bit integer or any other
// pointer does not compile, so a float is never promoted and a pointer never cut.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "engine/script/vm/ScrArena.h"

class cBaseClass;

// The C++ types that pass as one script word.
template <typename T>
concept ScrWordType =
    std::is_same_v<std::remove_cv_t<T>, float> || std::is_same_v<std::remove_cv_t<T>, std::nullptr_t> ||
    ((std::is_integral_v<T> || std::is_enum_v<T>) && sizeof(T) <= 4) ||
    (std::is_pointer_v<T> && std::is_base_of_v<cBaseClass, std::remove_cv_t<std::remove_pointer_t<T>>>);

class cScrWord
{
public:
    template <ScrWordType T>
    cScrWord(T value)   // NOLINT: implicit, so that argument lists read as plain values
    {
        using tPlain = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<tPlain, float>)
            m_uWord = std::bit_cast<uint32_t>(value);
        else if constexpr (std::is_same_v<tPlain, std::nullptr_t>)
            m_uWord = 0;
        else if constexpr (std::is_pointer_v<tPlain>)
            m_uWord = cScrArena::Get().ToAddr(value);
        else
            m_uWord = static_cast<uint32_t>(value);
    }

    uint32_t Get() const { return m_uWord; }

private:
    uint32_t m_uWord = 0;
};

class cScrArgs
{
public:
    static constexpr int kMaxWords = 10;

    cScrArgs() = default;
    cScrArgs(std::initializer_list<cScrWord> words)   // NOLINT: implicit, for brace lists
    {
        for (const cScrWord& word : words) {
            if (m_iCount < kMaxWords)
                m_aWords[m_iCount] = static_cast<int32_t>(word.Get());
            m_iCount++;
        }
    }

    // The number of words given, also beyond kMaxWords.
    int32_t GetCount() const { return m_iCount; }
    // kMaxWords words: those given, then zeros.
    const int32_t* GetWords() const { return m_aWords; }

private:
    int32_t m_aWords[kMaxWords] = {};
    int32_t m_iCount = 0;
};
