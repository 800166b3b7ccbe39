/*
 * Gives each slot its own copies of its name and comment, and lets a changed variable run a
 * console command.
 */
#include "engine/core/console/ConsoleSlot.h"

#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"

char* ConsoleStrDup(const char* text)
{
    guard(ConsoleStrDup);
    if (!text)
        return nullptr;
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(cDebugSystem::SafeMalloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
    unguard;
}

char* MakeString(const char* text)
{
    return ConsoleStrDup(text);
}

// Clears the caller's pointer, so a second release does nothing; text itself must not be null.
void ReleaseString(char** text)
{
    guard(ReleaseString);
    if (*text)
        cDebugSystem::SafeFree(*text);
    *text = nullptr;
    unguard;
}

cConsoleSlot::cConsoleSlot(const char* name, int slotType)
    : m_pConsole(nullptr), m_pName(nullptr), m_pComment(nullptr), m_nFlags(0), m_nSlotType(slotType)
{
    // SetName releases the old name first, so m_pName has to be null by now.
    SetName(name);
}

cConsoleSlot::~cConsoleSlot()
{
    ReleaseString(&m_pName);
    ReleaseString(&m_pComment);
}

void cConsoleSlot::SetName(const char* name)
{
    guard(cConsoleSlot::SetName);
    // The old text goes before the new one is copied, so name must not point into the current
    // name.
    ReleaseString(&m_pName);
    m_pName = ConsoleStrDup(name);
    unguard;
}

void cConsoleSlot::SetComment(const char* comment)
{
    guard(cConsoleSlot::SetComment);
    ReleaseString(&m_pComment);
    m_pComment = ConsoleStrDup(comment);
    unguard;
}

void cConsoleVar::NotifyChangedValue()
{
    guard(cConsoleVar::NotifyChangedValue);
    // A variable has no console until cConsole::AddSlot sets it, so earlier changes run nothing.
    if ((m_nFlags & SLOT_NOTIFY) && m_pConsole)
        m_pConsole->RealExec("sv_varchaged");
    unguard;
}
