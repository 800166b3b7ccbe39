#pragma once
// The engine's globals a benchmark points at its own objects for as long as it
// runs, and back at what they held when it ends, so that no benchmark draws or
// reads through another's renderer, shaders, level or files. Every global a
// benchmark touches is watched: after each benchmark the run compares them with
// what they held before the first, and a changed one fails the run.

#include <cstddef>
#include <cstdlib>
#include <string>

namespace bench {

// Gives a watched global's value as text.
using tReadGlobal = std::string (*)();

// Watches a global under its name; a name watched twice is read once. Returns true, for a static initialiser.
bool WatchGlobal(const char* name, tReadGlobal read);

std::string GlobalText(const void* pointer);
std::string GlobalText(long long value);
std::string GlobalBytes(const void* data, size_t size);
// The environment variable's value, or "(unset)".
std::string EnvText(const char* name);

template <class T>
class cScopedGlobal
{
public:
    cScopedGlobal(T*& global, T* value) : m_rGlobal(global), m_pPrevious(global) { global = value; }
    ~cScopedGlobal() { m_rGlobal = m_pPrevious; }
    cScopedGlobal(const cScopedGlobal&) = delete;
    cScopedGlobal& operator=(const cScopedGlobal&) = delete;

private:
    T*& m_rGlobal;
    T* m_pPrevious;
};

// The same for a global held by value (a struct of constants, a number).
template <class T>
class cScopedValue
{
public:
    explicit cScopedValue(T& global) : m_rGlobal(global), m_Previous(global) {}
    cScopedValue(T& global, const T& value) : m_rGlobal(global), m_Previous(global) { global = value; }
    ~cScopedValue() { m_rGlobal = m_Previous; }
    cScopedValue(const cScopedValue&) = delete;
    cScopedValue& operator=(const cScopedValue&) = delete;

private:
    T& m_rGlobal;
    T m_Previous;
};

// An environment variable set for a scope and given back its value (or unset) after.
class cScopedEnv
{
public:
    cScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* previous = getenv(name);
        m_bHad = previous != nullptr;
        if (m_bHad)
            m_Previous = previous;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~cScopedEnv()
    {
        if (m_bHad)
            setenv(m_Name.c_str(), m_Previous.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    cScopedEnv(const cScopedEnv&) = delete;
    cScopedEnv& operator=(const cScopedEnv&) = delete;

private:
    std::string m_Name, m_Previous;
    bool m_bHad = false;
};

} // namespace bench
