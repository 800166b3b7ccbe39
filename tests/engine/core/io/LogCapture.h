/*
 * The constructor empties one shared text and installs a static hook that appends to it; the
 * destructor puts the earlier hook back. As every capture shares that text, creating a second one
 * wipes what the first had gathered, and captures must end in reverse order.
 */
#pragma once
// Collects what the program prints while it lives, through the print hook.

#include <string>

#include "engine/core/debug/DebugSystem.h"

namespace test {

class cLogCapture
{
public:
    cLogCapture() : m_pfnPrevious(cDebugSystem::m_pfnPrintHook)
    {
        Text().clear();
        cDebugSystem::m_pfnPrintHook = Hook;
    }
    ~cLogCapture() { cDebugSystem::m_pfnPrintHook = m_pfnPrevious; }
    cLogCapture(const cLogCapture&) = delete;
    cLogCapture& operator=(const cLogCapture&) = delete;

    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    const std::string& Get() const { return Text(); }
    void Clear() { Text().clear(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int Hook(const char* text)
    {
        Text() += text;
        return 0;
    }
    tPrintHook m_pfnPrevious;
};

} // namespace test
