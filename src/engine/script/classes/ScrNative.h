#pragma once
// Thunks generated from the C++ signature of an exported function:
//     ScrNative<&cScrEntity::SetSpeed>()   a member function
//     ScrNative<&s_GetInstance>()          a plain (static) function
// Parameters may be int32_t, bool, float, uint32_t (a raw word), const char*
// (a script text) and pointers to cBaseClass descendants (script addresses of
// native objects); results the same. A const char* result is copied into a
// script text that the calling scope owns (null gives the empty text), so the
// native side may hand out its own buffers.

#include <bit>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/NativeThunk.h"
#include "engine/script/vm/ScrArena.h"

namespace ScrNativeDetail {

template <typename T, typename = void>
struct tWord;

template <>
struct tWord<int32_t>
{
    static constexpr eScrWordKind kKind = WORD_INT;
    static int32_t From(uint32_t w) { return static_cast<int32_t>(w); }
    static uint32_t To(int32_t v) { return static_cast<uint32_t>(v); }
};

template <>
struct tWord<bool>
{
    static constexpr eScrWordKind kKind = WORD_INT;
    static bool From(uint32_t w) { return w != 0; }
    static uint32_t To(bool v) { return v ? 1u : 0u; }
};

template <>
struct tWord<float>
{
    static constexpr eScrWordKind kKind = WORD_FLOAT;
    static float From(uint32_t w) { return std::bit_cast<float>(w); }
    static uint32_t To(float v) { return std::bit_cast<uint32_t>(v); }
};

template <>
struct tWord<uint32_t>
{
    static constexpr eScrWordKind kKind = WORD_ANY;
    static uint32_t From(uint32_t w) { return w; }
    static uint32_t To(uint32_t v) { return v; }
};

template <>
struct tWord<const char*>
{
    static constexpr eScrWordKind kKind = WORD_STRING;
    static const char* From(uint32_t w) { return cScrArena::Get().CStr(w); }
    static uint32_t To(const char* v) { return cScrArena::Get().AllocString(v ? v : ""); }
};

template <typename T>
struct tWord<T*, std::enable_if_t<std::is_base_of_v<cBaseClass, T>>>
{
    static constexpr eScrWordKind kKind = WORD_OBJECT;
    static T* From(uint32_t w) { return w ? static_cast<T*>(cScrArena::Get().ToPtr(w, sizeof(T))) : nullptr; }
    static uint32_t To(const T* v) { return cScrArena::Get().ToAddr(v); }
};

template <typename T>
using tArgWord = tWord<std::remove_cv_t<std::remove_reference_t<T>>>;

template <typename R>
constexpr eScrWordKind ReturnKind()
{
    if constexpr (std::is_void_v<R>)
        return WORD_VOID;
    else
        return tArgWord<R>::kKind;
}

template <typename F>
struct tTraits;

template <typename R, typename... A>
struct tTraits<R (*)(A...)>
{
    static constexpr tNativeAccepts kAccepts = nullptr;
    using tClass = void;
    using tReturn = R;
    static constexpr int kArity = sizeof...(A);
    template <auto Fn, size_t... I>
    static uint32_t Call(cBaseClass*, const uint32_t* args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            Fn(tArgWord<A>::From(args[I])...);
            return 0;
        } else {
            return tArgWord<R>::To(Fn(tArgWord<A>::From(args[I])...));
        }
    }
    static constexpr eScrWordKind kArgs[kMaxNativeArgs + 1] = { tArgWord<A>::kKind..., WORD_VOID };
};

template <typename C, typename R, typename... A>
struct tMemberTraits
{
    static_assert(std::is_base_of_v<cBaseClass, C>, "native member functions belong to script-visible classes");
    // An object of exactly the member's class, the usual case, is told by its
    // type alone, without the walk through the class tree.
    static bool Accepts(const cBaseClass* object)
    {
        return object && (typeid(*object) == typeid(C) || dynamic_cast<const C*>(object) != nullptr);
    }
    static constexpr tNativeAccepts kAccepts = &Accepts;
    using tClass = C;
    using tReturn = R;
    static constexpr int kArity = sizeof...(A);
    template <auto Fn, size_t... I>
    static uint32_t Call(cBaseClass* object, const uint32_t* args, std::index_sequence<I...>)
    {
        if (!object)
            return 0;
        C* self = static_cast<C*>(object);
        if constexpr (std::is_void_v<R>) {
            (self->*Fn)(tArgWord<A>::From(args[I])...);
            return 0;
        } else {
            return tArgWord<R>::To((self->*Fn)(tArgWord<A>::From(args[I])...));
        }
    }
    static constexpr eScrWordKind kArgs[kMaxNativeArgs + 1] = { tArgWord<A>::kKind..., WORD_VOID };
};

template <typename C, typename R, typename... A>
struct tTraits<R (C::*)(A...)> : tMemberTraits<C, R, A...> {};
template <typename C, typename R, typename... A>
struct tTraits<R (C::*)(A...) const> : tMemberTraits<C, R, A...> {};

template <auto Fn>
uint32_t Thunk(cBaseClass* object, const uint32_t* args)
{
    using tT = tTraits<decltype(Fn)>;
    return tT::template Call<Fn>(object, args, std::make_index_sequence<tT::kArity>());
}

} // namespace ScrNativeDetail

template <auto Fn>
constexpr tNativeSig ScrNative()
{
    using tT = ScrNativeDetail::tTraits<decltype(Fn)>;
    static_assert(tT::kArity <= kMaxNativeArgs, "native calls take at most nine words");
    tNativeSig sig{ &ScrNativeDetail::Thunk<Fn>, tT::kAccepts, tT::kArity,
                    ScrNativeDetail::ReturnKind<typename tT::tReturn>(), {} };
    for (int i = 0; i < tT::kArity; i++)
        sig.m_aArgs[i] = tT::kArgs[i];
    return sig;
}
