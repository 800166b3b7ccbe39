// Shutdown records: registered by modules as they start, run newest first at the end.

#include "engine/core/debug/DebugSystem.h"

#include <cstdint>

namespace {

// Records are linked through their own m_pNext, newest at the head.
tShutdownRecord* s_pShutdownList = nullptr;

unsigned long long AddressOf(void (*function)())
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(function));
}

} // namespace

// The test for a duplicate goes by m_pfnFunction, so a second record with the same function is
// reported and left out. The record itself becomes the list node and must stay alive until it has
// run.
void cDebugSystem::RegisterShutdownFunction(tShutdownRecord* record)
{
    guard(cDebugSystem::RegisterShutdownFunction);
    if (!record)
        return;
    for (const tShutdownRecord* it = s_pShutdownList; it; it = it->m_pNext) {
        if (it->m_pfnFunction == record->m_pfnFunction) {
            Printf(CH_SHUTDOWN, "The shutdown function with the address 0x%llx is already registered.\n",
                   AddressOf(record->m_pfnFunction));
            return;
        }
    }
    record->m_pNext = s_pShutdownList;
    s_pShutdownList = record;
    unguard;
}

void cDebugSystem::RunShutdownFunctions()
{
    guard(cDebugSystem::RunShutdownFunctions);
    Printf(CH_SHUTDOWN, "> Shutting Down\n");
    // A record stays at the head while its function runs and is unlinked afterwards, even when the
    // function throws, so one failing module does not keep the older ones from their turn.
    while (tShutdownRecord* record = s_pShutdownList) {
        Printf(CH_SHUTDOWN, "call '%s'\n", record->m_pszName);
        try {
            record->m_pfnFunction();
        } catch (...) {
            Printf(CH_NONE, "\n");
            Printf(CH_SHUTDOWN, "The shutdown procedure '%s' with address 0x%llx failed !\n", record->m_pszName,
                   AddressOf(record->m_pfnFunction));
        }
        s_pShutdownList = record->m_pNext;
    }
    Printf(CH_SHUTDOWN, "< Shutting Down\n");
    unguard;
}
