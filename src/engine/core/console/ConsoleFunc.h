#pragma once
// A console function: an operation of the program with typed parameters.
//
// The bound operation is called through a thunk made from its own signature, so
// every argument reaches it in its declared type: integers for byte, char, word,
// int and dword parameters, float for float ones, const char* for strings.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/console/ConsoleSlot.h"

class cConsoleFunc : public cConsoleSlot
{
public:
    static constexpr int kMaxParams = 9;

    explicit cConsoleFunc(const char* name);
    ~cConsoleFunc() override;

    template <class O, class C, class R, class... A>
    void SetFunction(O* object, R (C::*method)(A...))
    {
        static_assert(std::is_base_of_v<C, O>, "the operation must belong to the object's class");
        CheckSignature<A...>();
        C* target = object;
        Bind(target, [object = target, method](cConsoleVar* const* params) {
            auto call = [object, method](A... args) { (object->*method)(args...); };
            CallWith<A...>(call, params, std::index_sequence_for<A...>{});
        }, { KindOf<A>()... });
    }

    template <class O, class C, class R, class... A>
    void SetFunction(const O* object, R (C::*method)(A...) const)
    {
        static_assert(std::is_base_of_v<C, O>, "the operation must belong to the object's class");
        CheckSignature<A...>();
        const C* target = object;
        Bind(const_cast<C*>(target), [object = target, method](cConsoleVar* const* params) {
            auto call = [object, method](A... args) { (object->*method)(args...); };
            CallWith<A...>(call, params, std::index_sequence_for<A...>{});
        }, { KindOf<A>()... });
    }

    template <class R, class... A>
    void SetFunction(R (*function)(A...))
    {
        CheckSignature<A...>();
        Bind(nullptr, [function](cConsoleVar* const* params) {
            auto call = [function](A... args) { function(args...); };
            CallWith<A...>(call, params, std::index_sequence_for<A...>{});
        }, { KindOf<A>()... });
    }

    // The function owns the variable from now on.
    void AddParam(cConsoleVar* variable);
    // Variables ended by a null pointer; AddParam for each, then TestFunction.
    void SetParams(cConsoleVar* first, ...);
    // Refuses a mix of float and other parameters, and parameters that do not
    // match the bound operation's signature.
    void TestFunction();

    // Hands the argument words of text to the parameters in order; a parameter
    // without text keeps the value of the previous call.
    void Scan(const char* text) override;
    void Print(char* buffer, size_t size) override;
    // "(no params)" or the parameter type names joined by ", ".
    void PrintParamInfo(char* buffer, size_t size);
    // Scans the arguments and calls the bound operation; nothing with more than nine parameters.
    void CallFunction(const char* text);

    int GetParamCount() const { return int(m_Params.size()); }
    cConsoleVar* GetParam(int index) const { return m_Params[size_t(index)]; }
    void* GetObject() const { return m_pObject; }
    bool IsBound() const { return bool(m_Invoke); }

private:
    enum eArgKind : uint8_t
    {
        ARG_INTEGER,
        ARG_FLOAT,
        ARG_STRING,
    };
    using tInvoker = std::function<void(cConsoleVar* const* params)>;

    template <class A>
    static constexpr bool IsArgType()
    {
        using D = std::remove_cv_t<A>;
        return std::is_same_v<D, float> || std::is_same_v<D, const char*> || std::is_integral_v<D>;
    }

    template <class... A>
    static constexpr void CheckSignature()
    {
        static_assert((IsArgType<A>() && ...),
                      "console function parameters are integers, float or const char*");
        static_assert(sizeof...(A) <= kMaxParams, "a console function takes at most nine parameters");
    }

    template <class A>
    static constexpr eArgKind KindOf()
    {
        using D = std::remove_cv_t<A>;
        if constexpr (std::is_same_v<D, float>)
            return ARG_FLOAT;
        else if constexpr (std::is_same_v<D, const char*>)
            return ARG_STRING;
        else
            return ARG_INTEGER;
    }

    template <class A>
    static std::remove_cv_t<A> Argument(cConsoleVar* param)
    {
        using D = std::remove_cv_t<A>;
        if constexpr (std::is_same_v<D, float>)
            return param->GetNumber();
        else if constexpr (std::is_same_v<D, const char*>)
            return param->GetString();
        else
            return static_cast<D>(static_cast<uint32_t>(param->GetRawValue()));
    }

    template <class... A, class F, size_t... I>
    static void CallWith(F& call, cConsoleVar* const* params, std::index_sequence<I...>)
    {
        call(Argument<A>(params[I])...);
    }

    void Bind(void* object, tInvoker invoker, std::vector<eArgKind> kinds);
    // The parameters are those of the bound operation, in number and kind.
    bool MatchesOperation() const;

    std::vector<cConsoleVar*> m_Params;
    tInvoker m_Invoke;               // thunk of the bound operation, empty when none
    std::vector<eArgKind> m_Kinds;   // argument kinds of the bound operation
    void* m_pObject;                 // object of a bound member operation, else null
    int32_t m_bAllFloat;
    int32_t m_bNoFloat;
};
