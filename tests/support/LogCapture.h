#pragma once
// Collects what the program prints while it lives, through the print hook.
// The one capture of every test executable: a second class of this name would
// break the one-definition rule inside the executable.

#include <memory>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/Files.h"

namespace test {

class cLogCapture
{
public:
    enum eDir { KEEP_DIR, TEMP_DIR };

    // TEMP_DIR also makes a fresh working directory for the scope, so that the
    // log file and anything else written lands there.
    explicit cLogCapture(eDir dir = KEEP_DIR)
        : m_pDir(dir == TEMP_DIR ? std::make_unique<cTempDir>(true) : nullptr),
          m_pfnPrevious(cDebugSystem::m_pfnPrintHook)
    {
        // A back-trace an earlier test caught stays open until the next print ends its
        // line; it ends here, where it was printed, not as the capture's first line.
        cDebugSystem::EndTraceLine();
        Text().clear();
        cDebugSystem::m_pfnPrintHook = Hook;
    }
    ~cLogCapture() { cDebugSystem::m_pfnPrintHook = m_pfnPrevious; }
    cLogCapture(const cLogCapture&) = delete;
    cLogCapture& operator=(const cLogCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    const std::string& Get() const { return Text(); }
    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    int Count(const std::string& piece) const
    {
        int n = 0;
        for (size_t at = Text().find(piece); at != std::string::npos; at = Text().find(piece, at + 1))
            n++;
        return n;
    }
    void Clear() { Text().clear(); }
    // Only for a capture made with TEMP_DIR.
    const cTempDir& Dir() const { return *m_pDir; }

private:
    static int Hook(const char* text)
    {
        Text() += text;
        return 1;
    }
    std::unique_ptr<cTempDir> m_pDir;
    tPrintHook m_pfnPrevious;
};

} // namespace test
