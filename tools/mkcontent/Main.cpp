// mkcontent: generates the sample game directory that `make run` starts the
// game in, and checks it.
//
//     mkcontent [--out DIR] [--src DIR] base | models | map NAME | all | verify [FILE]
//
// DIR (default build/content) receives bin (the game's working directory),
// Tolvar (the game directory), Saves and manifest.txt. "base" writes all but
// the models and the maps, "models" the sample models, "map NAME" one map,
// "all" every part and a manifest of this run alone; "verify" reads the tree
// back (Verify.h), "verify FILE" only that file of the tree, by its reader. --src names the text sources
// (default the source tree's content/src). Binary files are made by code, with
// fixed seeds and order; no clock, date or host reaches a byte.
// Exit codes: 0 done, 1 bad content (every fault is printed), 2 wrong arguments.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "game/module/GameReplicators.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/EngineLog.h"
#include "tools/mkcontent/SampleModels.h"
#include "tools/mkcontent/Tree.h"
#include "tools/mkcontent/Verify.h"

#ifndef TOLVAR_CONTENT_SOURCES
#define TOLVAR_CONTENT_SOURCES "content/src"
#endif

namespace {

// Keeps the game's script class registrations part of the program, as the game's entry does.
[[maybe_unused]] const int s_nGameReplicators = RegisterGameReplicators();

int Usage(const char* why)
{
    std::fprintf(stderr, "mkcontent: %s\nusage: mkcontent [--out DIR] [--src DIR] base | models | map NAME | all | verify [FILE]\n",
                 why);
    return 2;
}

// Writes the parts, then the manifest; every failure the engine logged meanwhile counts.
int Write(mkcontent::cContentTree& tree, const std::vector<const mkcontent::tContentPart*>& parts,
          const char* sources, mkcontent::cEngineLog& log)
{
    if (tree.MakeLayout())
        for (const mkcontent::tContentPart* part : parts)
            part->m_pfnWrite(tree, sources);
    for (const std::string& line : log.Take())
        if (mkcontent::ReportsFailure(line))
            tree.Fail("the engine logged: " + line);
    tree.WriteManifest();
    for (const std::string& error : tree.Errors())
        std::fprintf(stderr, "mkcontent: %s\n", error.c_str());
    if (!tree.Errors().empty())
        return 1;
    std::printf("mkcontent: %zu files in %s\n", tree.Entries().size(), tree.Root().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = "build/content";
    const char* sources = TOLVAR_CONTENT_SOURCES;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!strcmp(argv[i], "--src") && i + 1 < argc)
            sources = argv[++i];
        else if (argv[i][0] == '-')
            return Usage((std::string("unknown option ") + argv[i]).c_str());
        else
            words.push_back(argv[i]);
    }
    if (words.empty())
        return Usage("no command");
    const std::string& command = words[0];
    const bool oneFile = command == "verify" && words.size() == 2;
    if (words.size() != (command == "map" ? 2u : 1u) && !oneFile)
        return Usage("wrong number of arguments");

    std::vector<const mkcontent::tContentPart*> parts;
    if (command == "base" || command == "all")
        parts.push_back(&mkcontent::BasePart());
    if (command == "models" || command == "all")
        parts.push_back(&mkcontent::ModelsPart());
    if (command == "all")
        for (const mkcontent::tContentPart& map : mkcontent::MapParts())
            parts.push_back(&map);
    if (command == "map") {
        const std::string& name = words[1];
        if (name.size() > mkcontent::kMapNameMax)
            return Usage(("map names have at most 5 characters: " + name).c_str());
        for (const mkcontent::tContentPart& map : mkcontent::MapParts())
            if (name == map.m_pszName)
                parts.push_back(&map);
        if (parts.empty())
            return Usage(("no map " + name).c_str());
    }
    if (parts.empty() && command != "verify")
        return Usage(("unknown command " + command).c_str());

    cDebugSystem::InstallFaultTranslator();
    mkcontent::cEngineLog log;
    if (command == "verify")
        return mkcontent::cVerify(out, sources, log).Run(mkcontent::AllReaders(), oneFile ? words[1] : "");
    mkcontent::cContentTree tree(out, command != "all");
    const int result = Write(tree, parts, sources, log);
    // The class registry and its export tables, as the game's end releases them.
    cClassManager::FinalRelease();
    return result;
}
