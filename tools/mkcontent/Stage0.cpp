#include "tools/mkcontent/Stage0.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/GameApp.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/console/Console.h"
#include "engine/core/data/DataItemFile.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/VMachine.h"
#include "engine/server/GameManagerSp.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndManager.h"
#include "tools/mkcontent/Content.h"
#include "tools/mkcontent/GameScripts.h"
#include "tools/mkcontent/IntroMovie.h"
#include "tools/mkcontent/MenuFont.h"
#include "tools/mkcontent/MenuScripts.h"
#include "tools/mkcontent/SampleAnimPaks.h"
#include "tools/mkcontent/SampleFonts.h"
#include "tools/mkcontent/SampleModels.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SampleSounds.h"
#include "tools/mkcontent/SampleTextures.h"
#include "tools/mkcontent/Scratch.h"
#include "tools/mkcontent/ScriptProject.h"
#include "tools/mkcontent/ShaderPack.h"
#include "tools/mkcontent/SoundStreams.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/PackWriter.h"
#include "tools/writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace mkcontent {

namespace {

constexpr const char* kConsoleConfig = "Tolvar/Cfg/console.cfg";
constexpr const char* kSampleItems = "Tolvar/Data/sample.dat";

// Variables the application saves: the first two off their defaults, the grass on as in the engine.
struct tSavedVar
{
    const char* m_pszName;
    int m_nType;
    const char* m_pszValue;
};
const tSavedVar kSavedVars[] = {
    { "cam_fov", CVAR_INT, "75" },         // 90 by default
    { "rShadowDist", CVAR_FLOAT, "25.5" }, // 10
    { "bspDrawGrass", CVAR_INT, "1" },     // 1
    { "r_width", CVAR_INT, "1280" },       // 640
    { "r_height", CVAR_INT, "720" },       // 480
    { "snd_useEAX", CVAR_INT, "1" },       // 0: the zones' reverb is heard
    { "snd_useEnvMorphing", CVAR_INT, "1" }, // 0: and glides from zone to zone
    { "r_postprocess", CVAR_INT, "1" },    // 0: the water's refraction needs the screen copy
    { "r_zbufferbpp", CVAR_INT, "32" },    // 16: far ground ties in depth; the stencil adds its layers once
};

// The pack's one-class script project.
constexpr const char* kSampleScriptName = "Scripts/Sample.scr";
constexpr const char* kSampleClass = "cSample";
constexpr const char* kSampleScript = "class cSample\n"
                                      "{\n"
                                      "    int m_iTicks;\n"
                                      "    void Tick()\n"
                                      "    {\n"
                                      "        m_iTicks = m_iTicks + 1;\n"
                                      "    }\n"
                                      "}\n";

// Text of numbered lines: enough of them to span sectors and to compress.
std::string Lines(const char* what, int count)
{
    std::string text;
    char line[96];
    for (int i = 1; i <= count; ++i) {
        snprintf(line, sizeof(line), "%s %03d of %03d\n", what, i, count);
        text += line;
    }
    return text;
}

bool ConsoleConfig(std::string& bytes)
{
    cScratchDir scratch;
    cConsole* const previous = g_pConsole;
    g_pConsole = new cConsole;
    for (const tSavedVar& saved : kSavedVars)
        if (cConsoleVar* var = g_pConsole->AddVar(SLOT_SAVE, saved.m_pszName, saved.m_nType))
            var->Scan(saved.m_pszValue);
    const fs::path path = scratch.Path() / "console.cfg";
    cConsole::Save(path.c_str());
    delete g_pConsole;
    g_pConsole = previous;
    bool written = false;
    bytes = ReadBytes(path, &written);
    return written;
}

void DeclareSampleItems(cDataItemDefPool& pool)
{
    pool.AddItemDefCustom("title", cDataItem::STRING, -1);
    pool.AddItemDefCustom("shore", cDataItem::NODE, -1);
    pool.AddItemDefCustom("spot", cDataItem::LITERAL, cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::INT, -1);
    pool.AddItemDefCustom("depths", cDataItem::INT, -1);
}

cDataItemNode* SampleItems(const cDataItemDefPool& pool)
{
    auto* root = new cDataItemNode("sample");
    auto* title = static_cast<cDataItemString*>(pool.CreateItem("title"));
    title->Set("Tolvar sample data", 0);
    root->Set(title, -1);

    auto* shore = static_cast<cDataItemNode*>(pool.CreateItem("shore"));
    shore->SetUserName("north");
    auto* spot = static_cast<cDataItemCustom*>(pool.CreateItem("spot"));
    const struct { const char* name; float x, y; int depth; } spots[] = { { "dock", 12.5f, -3.25f, 2 },
                                                                         { "reeds", 40.0f, 18.75f, 5 } };
    for (int row = 0; row < 2; ++row) {
        static_cast<cDataItemLiteral*>(spot->m_Values[0])->Set(spots[row].name, row);
        static_cast<cDataItemFloat*>(spot->m_Values[1])->m_Values.Set(spots[row].x, row);
        static_cast<cDataItemFloat*>(spot->m_Values[2])->m_Values.Set(spots[row].y, row);
        static_cast<cDataItemInt*>(spot->m_Values[3])->m_Values.Set(spots[row].depth, row);
    }
    shore->Set(spot, -1);
    root->Set(shore, -1);

    auto* depths = static_cast<cDataItemInt*>(pool.CreateItem("depths"));
    for (int depth : { 1, 2, 3, 5, 8, 13, 8, 5, 3, 2 })
        depths->m_Values.Set(depth, -1);
    root->Set(depths, -1);
    return root;
}

// The data-item file's text as cDataItemFile::Save writes the tree.
bool SavedItems(cDataItemFile& file, std::string& bytes)
{
    cScratchDir scratch;
    const fs::path path = scratch.Path() / "items.dat";
    bool read = false;
    if (file.Save(path.c_str()))
        bytes = ReadBytes(path, &read);
    return read;
}

bool WriteBase(cContentTree& tree, const fs::path& sources)
{
    std::vector<std::string> names;
    std::string error;
    if (!ListSources(sources, names, error))
        return tree.Fail("content sources: " + error);
    for (const std::string& name : names) {
        bool read = false;
        const std::string bytes = ReadBytes(sources / name, &read);
        if (read)
            tree.Write("Tolvar/" + name, bytes);
        else
            tree.Fail((sources / name).string() + ": cannot be read");
    }

    std::string bytes;
    if (ConsoleConfig(bytes))
        tree.Write(kConsoleConfig, bytes);
    else
        tree.Fail(std::string(kConsoleConfig) + ": cConsole::Save wrote no file");

    cDataItemFile items;
    DeclareSampleItems(items.m_DefPool);
    items.m_pRoot = SampleItems(items.m_DefPool);
    if (SavedItems(items, bytes))
        tree.Write(kSampleItems, bytes);
    else
        tree.Fail(std::string(kSampleItems) + ": cDataItemFile::Save wrote no file");

    tools::cArcWriter arc;
    arc.m_Members = BaseArcMembers();
    tree.Write(kBaseArc, arc.Build());
    tools::cZipWriter zip;
    zip.m_Members = BaseZipMembers();
    zip.m_bTestExtras = false;
    tree.Write(kBaseZip, zip.Build());

    std::string compiled;
    if (CompileScriptProject({ { kSampleScriptName, kSampleScript } }, compiled))
        tree.Write(kBasePack, tools::MakePack(BasePackParts(compiled)));
    else
        tree.Fail(std::string(kBasePack) + ": the script project " + kSampleScriptName + " did not compile");
    WriteSampleSounds(tree);
    WriteSoundStreams(tree);
    WriteIntroMovie(tree);
    WriteSampleTextures(tree);
    WriteMenuFont(tree);
    WriteSampleFonts(tree);
    WriteShaderPack(tree, sources);
    WriteMenuScripts(tree, sources);
    WriteGameScripts(tree, sources);
    return tree.Errors().empty();
}

// Read as the game reads it at start-up; the application's own registration
// then finds each variable with its written value, to be saved again.
void ReadConsoleConfig(cVerify& verify, const std::string& path)
{
    g_pConsole->Load(GameSpelling(GameName(path)).c_str());
    cGameApp app;
    app.RegisterConsole();
    // The video variables are the render interface's.
    cRenderInterface video;
    video.RegisterConsole(g_pConsole);
    for (const tSavedVar& saved : kSavedVars) {
        cConsoleSlot* slot = g_pConsole->FindSlot(saved.m_pszName);
        const std::string name = saved.m_pszName;
        if (!slot || slot->GetSlotType() != SLOT_VARIABLE)
            verify.Fault(path, name + " is no variable after loading");
        else if (!(slot->GetFlags() & SLOT_SAVE))
            verify.Fault(path, name + " is not saved by the application");
        else if (slot->GetNumber() != strtof(saved.m_pszValue, nullptr))
            verify.Fault(path, name + " holds " + std::to_string(slot->GetNumber()) + ", written " + saved.m_pszValue);
    }
    video.UnregisterConsole();
    app.DoneConsole();
    delete g_pGameManager;
    g_pGameManager = nullptr;
}

// Read by cDataItemFile::Load and written again: the same text, or an item was lost.
void ReadSampleItems(cVerify& verify, const std::string& path)
{
    cDataItemFile file;
    DeclareSampleItems(file.m_DefPool);
    std::string again;
    if (!file.Load((verify.Root() / path).c_str()))
        verify.Fault(path, "cDataItemFile::Load cannot open it");
    else if (!SavedItems(file, again) || again != ReadBytes(verify.Root() / path))
        verify.Fault(path, "what cDataItemFile::Load read is written back otherwise");
}

// Every member read through the archive's own source, hidden by a loose file or not.
void ReadMembers(cVerify& verify, const std::string& path, const std::vector<tools::tMember>& members)
{
    cArchive* source = verify.ArchiveSource(GameName(path));
    if (!source) {
        verify.Fault(path, "the file manager made no archive source of it");
        return;
    }
    if (source->GetCount() != int(members.size()))
        verify.Fault(path, "holds " + std::to_string(source->GetCount()) + " members, written "
                               + std::to_string(members.size()));
    for (const tools::tMember& member : members) {
        std::string name = member.m_Name;
        cFile* file = source->Open(cArchive::FormatPath(name.data()), FILE_MODE_READ);
        std::string bytes(file ? size_t(file->GetSize()) : 0, '\0');
        const int64_t got = file && !bytes.empty() ? file->Read(bytes.data(), int64_t(bytes.size())) : 0;
        if (!file)
            verify.Fault(path, "member " + member.m_Name + " does not open");
        else if (got != int64_t(member.m_Data.size()) || bytes != member.m_Data)
            verify.Fault(path, "member " + member.m_Name + " reads back other bytes than written");
        if (file)
            g_pFileManager->Close(&file);
    }
}

void ReadArc(cVerify& verify, const std::string& path)
{
    ReadMembers(verify, path, BaseArcMembers());
}

void ReadZip(cVerify& verify, const std::string& path)
{
    ReadMembers(verify, path, BaseZipMembers());
}

// The sound of a pack's load: a device driver on the loopback device takes the
// precache calls, and what it held before the end of the load is kept.
class cPackSound : public cSndManagerBase
{
public:
    cPackSound()
    {
        const char* audio = getenv("TOLVAR_AUDIO");
        const std::string previous = audio ? audio : "";
        setenv("TOLVAR_AUDIO", "loopback", 1);
        // The device asks only that a window exist; the loopback device plays into none.
        static int s_nWindow;
        m_bOpen = m_Driver.Init(&s_nWindow) != 0;
        if (audio)
            setenv("TOLVAR_AUDIO", previous.c_str(), 1);
        else
            unsetenv("TOLVAR_AUDIO");
    }
    void BeginPrecache() override { m_Driver.BeginPrecache(); }
    void PrecacheSample(const char* name, cFile* file) override { m_Driver.PrecacheSample(name, file); }
    void EndPrecache() override
    {
        m_nWavesHeld = Waves(&m_nSizeHeld);
        m_Driver.EndPrecache();
    }
    // The waves the driver holds, and the bytes of the first.
    int Waves(int* firstSize) const
    {
        int count = 0;
        for (int i = 0; i < 384; ++i)
            if (const cSndDrvDS::cWave* wave = m_Driver.GetWave(i))
                if (count++ == 0)
                    *firstSize = wave->m_nSize;
        return count;
    }

    cSndDrvDS m_Driver;
    bool m_bOpen = false;
    int m_nWavesHeld = -1;
    int m_nSizeHeld = 0;
};

// Loaded as the game loads a pack: each part goes to the reader of its kind.
void ReadPack(cVerify& verify, const std::string& path)
{
    // The pack's sound stands in for verify's own while the load lasts, and goes whatever the load raises.
    struct tSoundSwap
    {
        cSndManagerBase* const m_pPrevious = g_pSndManager;
        const std::unique_ptr<cPackSound> m_pSound = std::make_unique<cPackSound>();
        tSoundSwap() { g_pSndManager = m_pSound.get(); }
        ~tSoundSwap() { g_pSndManager = m_pPrevious; }
    } swap;
    cPackSound* const sound = swap.m_pSound.get();
    if (!sound->m_bOpen)
        verify.Fault(path, "no sound driver opens on the loopback device");
    if (LoadMultiFile(GameSpelling(GameName(path)).c_str(), nullptr) != 1) {
        verify.Fault(path, "LoadMultiFile does not take it for a pack");
        return;
    }
    if (!g_pVMachine || g_pVMachine->GetClassID(kSampleClass) < 0)
        verify.Fault(path, std::string("the script machine has no class ") + kSampleClass + " after loading it");
    const int written = int(SplashData().size());
    if (sound->m_nWavesHeld != 1 || sound->m_nSizeHeld != written)
        verify.Fault(path, "the driver held " + std::to_string(sound->m_nWavesHeld) + " waves of "
                               + std::to_string(sound->m_nSizeHeld) + " bytes as the load ended, written one of "
                               + std::to_string(written));
    int size = 0;
    if (sound->Waves(&size) != 0 || cSndDrvDS::s_nWaveMemory != 0)
        verify.Fault(path, "the pack's wave outlives the load: nothing asked for it");
}

std::vector<tReader> BaseReaders()
{
    return { { kConsoleConfig, ReadConsoleConfig },
             { kSampleItems, ReadSampleItems },
             { kBaseArc, ReadArc },
             { kBaseZip, ReadZip },
             { kBasePack, ReadPack } };
}

} // namespace

std::vector<tools::tMember> BaseArcMembers()
{
    // The first member in the directory's order lies at sector 0 and is compressed.
    return { { "Text/about.txt", Lines("about: base.ARC holds its members in 2048-byte sectors, line", 60), true },
             { "Text/order.txt", "order: the copy in base.ARC, which hides the copy in base.zip\n", false },
             { "Text/sectors.txt", Lines("sectors: a stored member over two sectors, line", 50), false } };
}

std::vector<tools::tMember> BaseZipMembers()
{
    return { { "Text/order.txt", "order: the copy in base.zip, which every other copy hides\n", true },
             { "Text/notes.txt", "notes: stored, found in base.zip alone\n", false },
             { "Text/glossary.txt", Lines("glossary: deflated, found in base.zip alone, line", 40), true } };
}

std::vector<std::pair<std::string, std::string>> BasePackParts(const std::string& compiledProject)
{
    // Stand-ins until the readers of their kinds land (the effect definition is a
    // real one, run ahead of its load); the first animation pak
    // comes before any skin, which the loader skips. The wave, the paks and the
    // skin are real ones; the skin's model comes before it, as the skin loads it.
    auto placeholder = [](const char* kind) { return std::string("placeholder ") + kind + ": no reader yet\n"; };
    return { { "Shaders\\sample.script", "function SampleShader()\n    BeginShader()\n    EndShader()\nend\n" },
             { "Fx\\splash.fx", "function packsplash()\n  FXInfo(3, \"packsplash\", CLASSID_CFXONE)\nend\n" },
             { "Sounds\\sample.snd", placeholder(".snd") },
             { "Scripts\\Sample.xsc", compiledProject },
             { "Anims\\early.ap", SampleAnimPakBytes("early.ap") },
             { "Models\\rod.model", SampleModelBytes("rod") },
             { "Skins\\angler.skin", SampleSkinBytes("rod", "../Models/rod.model") },
             { "Anims\\walk.ap", SampleAnimPakBytes("walk.ap") },
             { "Sounds\\splash.wav", SplashWav() },
             { "Misc\\notes.txt", placeholder("of no kind") } };
}

const tContentPart& BasePart()
{
    static const tContentPart part = { "base", WriteBase, BaseReaders };
    return part;
}

} // namespace mkcontent
