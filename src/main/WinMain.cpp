// The executable's entry: describes the product and hands it to the engine.

#include <iterator>
#include <string>

#include "common/CommonDll.h"
#include "engine/app/Main.h"
#include "game/module/GameDll.h"
#include "game/module/GameReplicators.h"
#include "interface/InterfaceDll.h"
#include "platform/system/Memory.h"

namespace {

const tAppMovie kGameMovies[] = {
    { "Movies\\novl.avi", 0.5f, -1 },
    { "Movies\\Quillmoor.avi", 0.5f, -1 },
    { "Movies\\intro.avi", 0.5f, -1 },
};

// Keeps the game's script class registrations part of the program.
[[maybe_unused]] const unsigned char s_byGameReplicators = static_cast<unsigned char>(RegisterGameReplicators());

// The engine reads one command-line text without the program's name, as the
// original platform hands it over; arguments with separators are quoted again.
std::string JoinArguments(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        const std::string arg = argv[i];
        if (arg.empty() || arg.find_first_of(" \t\r\n") != std::string::npos)
            line += '"' + arg + '"';
        else
            line += arg;
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    platform::FixHeapThresholds();
    tAppDescriptor descriptor;
    InitAppDescriptor(&descriptor);
    descriptor.m_pszTitle = "Tolvar Pro Fishing";
    descriptor.m_pszShortName = "Tolvar";
    descriptor.m_pMovies = kGameMovies;
    descriptor.m_nMovieCount = int32_t(std::size(kGameMovies));
    descriptor.m_pszRegistryKey = "SOFTWARE\\Norvellium Value\\Quillmoor\\Tolvar";
    descriptor.m_pszRegistryValue = "Path1";
    descriptor.m_hIcon = nullptr;
    // The modules are part of the executable: their entries are handed over as a loader would.
    descriptor.m_Modules.m_pfnGetGameExports = GetGameExports;
    descriptor.m_Modules.m_pfnGetInterfaceExports = GetInterfaceExports;
    descriptor.m_Modules.m_pfnInitCommon = CommonDll::InitCommonDll;
    descriptor.m_Modules.m_pfnAddCommonConsoleVars = CommonDll::AddConsoleVars;

    const std::string commandLine = JoinArguments(argc, argv);
    return Main(&descriptor, nullptr, nullptr, commandLine.c_str(), 1);
}
