// Menu batch programs: the program is parsed and run as the menu runs it, its
// commands reaching a console with a function and a variable, its waits ended by
// updates and drawn frames, until it ends or a long run is cut off; then a second
// program is refused while one runs, and the batch cleared takes a new one.

#include <string>

#include "FuzzSupport.h"
#include "engine/core/console/Console.h"
#include "game/module/menu/MenuBatch.h"

namespace {

volatile int s_nEchoed = 0;

void Echo(const char* text)
{
    s_nEchoed = s_nEchoed + (text && text[0]);
}

// Programs as the menus write them: commands, "&" for the console's commas, every wait.
constexpr const char* kSeeds[] = {
    "echo a+<T5>+echo b",
    "echo x&y+<D2>+v_int 4+<U3>+echo done",
    "<D1>+<U1>+<T0>+echo <X3>+echo <T+echo last",
    "v_int 1&2+<U0>+<D0>+",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    g_pConsole = new cConsole;
    g_pConsole->AddStaticFunc("echo", &Echo, CVAR_STRING, -1);
    g_pConsole->AddVar(SLOT_SAVE, "v_int", CVAR_INT, "0", nullptr, "-100", "100");
    for (size_t i = 0; i < std::size(kSeeds); ++i)
        fuzz::WriteSeed("program-" + std::to_string(i + 1), kSeeds[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string program(reinterpret_cast<const char*>(data), size);
    fuzz::Load([&] {
        cMenuBatch batch;
        if (batch.LoadBatchProgram(3, program.c_str()) != 1)
            __builtin_trap();
        // A wait of many seconds or frames is cut off: its count is the program's.
        for (int step = 0; step < 300 && batch.IsRunning(); ++step) {
            batch.Update(step % 7 == 0 ? 2.5f : 0.25f);
            batch.Draw();
            if (batch.GetProgramCounter() > batch.GetCount())
                __builtin_trap();
        }
        if (batch.IsRunning() && batch.LoadBatchProgram(4, "echo again") != 0)
            __builtin_trap();
        batch.ClearBatch();
        batch.LoadBatchProgram(5, program.c_str());
        fuzz::Keep(batch.GetWaitState());
    });
    return 0;
}
