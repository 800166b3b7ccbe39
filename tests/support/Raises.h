#pragma once
// Whether a call raises one of the program's errors.

#include <functional>

#include "engine/core/debug/DebugSystem.h"

namespace test {

// True when the call raises an engine error; the error no longer stands afterwards.
inline bool RaisesError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const cBackTraceException&) {
        cDebugSystem::EnableMsgStorage(0);
        return true;
    }
    return false;
}

} // namespace test
