#include "engine/input/Input.h"

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/input/InputDX.h"
#include "engine/input/InputNull.h"

cInputSystem* g_pInput = nullptr;

namespace {

void DestroyInput()
{
    if (!g_pInput)
        return;
    g_pInput->Done();
    delete g_pInput;
    g_pInput = nullptr;
}

} // namespace

void InputInit(void* window, void* instance, int mode)
{
    guard(InputInit);
    cInputSystem* const previous = g_pInput;
    cConsoleVar* const use = g_pConsole ? g_pConsole->AddVar(SLOT_SAVE, "input_use", CVAR_INT, "1", nullptr, "0", "1")
                                        : nullptr;
    if (use)
        use->SetComment("0: no input devices are read");
    // Without the variable the devices are read, as its default says.
    const bool devices = window && (!use || use->GetNumber() != 0.0f);
    g_pInput = devices ? static_cast<cInputSystem*>(new cInputDX) : new cInputNull;
    if (!g_pInput->Init(window, instance))
        error_exit(CH_INPUT, "Input could not initialize\n");
    // A second start replaces the first system. The variables are linked to the new one now,
    // with the values the console holds; the old one goes without its Done, which would
    // remove them.
    delete previous;
    g_pInput->SetMode(mode);
    static tShutdownRecord record = { InputDone, "InputDone", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void InputDone()
{
    guard(InputDone);
    DestroyInput();
    if (g_pConsole)
        g_pConsole->RemoveSlot("input_use");
    unguard;
}
