/*
 * Builds the sample animation paks in memory, writes them into the content tree and reads them
 * back for verify. Writing and verifying share one folder table and one save helper, so the bytes
 * compared on reading come about in the same way as the bytes written. A pak is built from its
 * file name alone; the folder only decides where it lands.
 */
#include "tools/mkcontent/SampleAnimPaks.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelFile.h"
#include "tools/mkcontent/ReadBack.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Tree.h"
#include "tools/modelbuilder/SampleAnimPaks.h"

namespace mkcontent {

namespace {

struct tPakFolder
{
    const char* m_pszFolder;
    std::vector<const char*> m_Paks;
};

const tPakFolder kFolders[] = {
    { "Tolvar/Objects/Humans/adultMale/", { "game.ap", "boat.ap", "menu.ap" } },
    { "Tolvar/Objects/Humans/guide1/", { "guide.ap", "boat.ap" } },
};

std::string SavedBytes(cModelAnimPak& pak)
{
    return SavedThroughScratch("saved.ap", [&](const char* file) { return pak.Save(file); });
}

void ReadSampleAnimPak(cVerify& verify, const std::string& path)
{
    const std::string spelling = GameSpelling(GameName(path));
    cModelAnimPak pak;
    pak.SetName(std::filesystem::path(path).filename().string().c_str());
    if (!LoadForVerify(verify, path, spelling, pak.GetName(), "the pak's Load refused it",
                       [&](cModelFileLoadPak& reader) { return pak.Load(&reader); }))
        return;
    uint32_t anims = 0;
    for (uint16_t l = 0; l < pak.GetListCount(); l++)
        anims += pak.GetAnimCount(l);
    if (anims == 0)
        verify.Fault(path, "the pak has no animation");
    std::string bytes;
    verify.ReadThroughFiles(GameName(path), bytes);
    // A save that fails gives an empty string, which differs from the bytes of a pak that loaded,
    // so it is reported here too.
    if (SavedBytes(pak) != bytes)
        verify.Fault(path, "saved again, the pak differs from the file");
}

} // namespace

std::string SampleAnimPakBytes(const std::string& name)
{
    cModelAnimPak pak;
    tools::BuildSampleAnimPak(name, pak);
    return SavedBytes(pak);
}

bool WriteSampleAnimPaks(cContentTree& tree)
{
    bool ok = true;
    for (const tPakFolder& folder : kFolders)
        for (const char* name : folder.m_Paks) {
            const std::string path = std::string(folder.m_pszFolder) + name;
            // boat.ap is listed in both folders and is built anew for each. A failed pak does not
            // stop the loop: the write stands left of && so that it still runs once ok is false.
            const std::string bytes = SampleAnimPakBytes(name);
            if (bytes.empty())
                ok = tree.Fail(path + ": the animation pak could not be built and saved");
            else
                ok = tree.Write(path, bytes) && ok;
        }
    return ok;
}

std::vector<tReader> SampleAnimPakReaders()
{
    // The readers are given c_str() pointers into these strings, so the vector is static and is
    // not changed once it is built.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const tPakFolder& folder : kFolders)
            for (const char* name : folder.m_Paks)
                out.push_back(std::string(folder.m_pszFolder) + name);
        return out;
    }();
    std::vector<tReader> readers;
    for (const std::string& path : paths)
        readers.push_back({ path.c_str(), ReadSampleAnimPak });
    return readers;
}

} // namespace mkcontent
