// Console configuration files: every line run as the start-up load runs it,
// against variables of every type and functions with typed parameters as the
// engine registers them before the load.

#include <string>

#include "FuzzSupport.h"
#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"

namespace {

volatile int s_nCalls = 0;
void TakeNumbers(int a, unsigned b, int c) { s_nCalls = s_nCalls + a + static_cast<int>(b) + c; }
void TakeFloats(float a, float b) { s_nCalls = s_nCalls + (a < b); }
void TakeText(const char* text, int c) { s_nCalls = s_nCalls + (text && text[0]) + c; }
void TakeNothing() { s_nCalls = s_nCalls + 1; }

int s_nLinked = 0;
float s_fLinked = 0.0f;

void Register(cConsole& console)
{
    console.AddVar(SLOT_SAVE, "v_byte", CVAR_BYTE, "7", nullptr, "1", "200");
    console.AddVar(SLOT_SAVE, "v_char", CVAR_CHAR, "x");
    console.AddVar(SLOT_SAVE | SLOT_LATCHED, "v_word", CVAR_WORD, "300");
    console.AddVar(SLOT_SAVE, "v_int", CVAR_INT, "-5", &s_nLinked, "-100", "100");
    console.AddVar(SLOT_SAVE | SLOT_READONLY, "v_dword", CVAR_DWORD, "4000000000");
    console.AddVar(SLOT_SAVE, "v_float", CVAR_FLOAT, "0.25", &s_fLinked, "-1.5", "1e6");
    console.AddVar(SLOT_SAVE | SLOT_DEVELOPER, "v_string", CVAR_STRING, "'a b'");
    console.AddVar(SLOT_NOTIFY, "v_notify", CVAR_INT, "1");
    console.AddStaticFunc("f_numbers", TakeNumbers, CVAR_INT, CVAR_DWORD, CVAR_BYTE, -1);
    console.AddStaticFunc("f_floats", TakeFloats, CVAR_FLOAT, CVAR_FLOAT, -1);
    console.AddStaticFunc("f_text", TakeText, CVAR_STRING, CVAR_CHAR, -1);
    console.AddStaticFunc("sv_varchaged", TakeNothing, -1);
}

// The console is the program's one while a line runs: functions and notifications reach it there.
struct tCurrent
{
    explicit tCurrent(cConsole* console) { g_pConsole = console; }
    ~tCurrent() { g_pConsole = nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    // The file manager finds the configuration in the scratch directory, as it finds "Cfg\console.cfg" in the game's.
    fuzz::WriteScratch("console.cfg", nullptr, 0);
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((fuzz::ScratchDir() + "/").c_str(), 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratch("console.cfg", data, size);
    fuzz::Load([&] {
        cConsole console;
        const tCurrent current(&console);
        Register(console);
        console.Load("console.cfg");
        console.Latch();
    });
    return 0;
}
