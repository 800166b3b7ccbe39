#pragma once
// The engine's globals a benchmark points at its own objects for as long as it
// runs, and back at what they held when it ends, so that no benchmark draws or
// reads through another's renderer, shaders or files.

namespace bench {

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

} // namespace bench
