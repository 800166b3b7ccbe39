// mklevel: writes a level of rooms holding the entity text read from
// standard input, through the level builder.
//
//     mklevel OUT [ROOMS [MAJOR.MINOR]]
//
// ROOMS defaults to 2, the build block's version to 11.2.
// Exit codes: 0 written, 1 not built or not written, 2 wrong arguments.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "tools/levelbuilder/LevelBuilder.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: mklevel OUT [ROOMS [MAJOR.MINOR]] < entity-text\n");
        return 2;
    }
    // The lines the level logs while it is saved are no output of this tool.
    for (int channel : { CH_SYSTEM, CH_BSP }) {
        cDebugSystem::AddChannel(channel, "");
        cDebugSystem::OpenChannel(channel, 0);
    }
    tools::tRoomsPlan plan;
    if (argc >= 3)
        plan.m_nRooms = std::atoi(argv[2]);
    unsigned major = 0, minor = 0;
    if (argc == 4) {
        if (std::sscanf(argv[3], "%u.%u", &major, &minor) != 2 || major > 255 || minor > 255) {
            std::fprintf(stderr, "mklevel: a version is MAJOR.MINOR, each 0 to 255: %s\n", argv[3]);
            return 2;
        }
        plan.m_wVersion = uint16_t(major << 8 | minor);
    }
    plan.m_EntityText.assign(std::istreambuf_iterator<char>(std::cin), {});
    const std::string bytes = tools::RoomsLevel(plan);
    if (bytes.empty())
        return 1;
    std::ofstream out(argv[1], std::ios::binary);
    out << bytes;
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "mklevel: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
