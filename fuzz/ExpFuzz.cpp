// The class export file as the script compiler reads it: the bytes are
// imported into the imported-class table, and when they are taken, a small
// project of classes on the imported classes is compiled against it.

#include "FuzzSupport.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/compiler/ScrMemScaner.h"

namespace {

// Uses the names the seeds export: members, a static function and a constant
// of the imported classes, an override of a root function and a state.
constexpr char kSource[] = R"(class Animal extends cTestProbe
{
    int m_iSteps;
    void Draw() { m_iSteps = PROBE_LIMIT; }
    void Update(float dt)
    {
        m_iSteps += 1;
        Record(TestSum(m_iSteps, 2));
        m_iProbe = m_iSteps;
        if (Scale(dt, 2.0) > 1.0)
            setstate(Resting);
    }
    state Resting
    {
        void Begin() { Record(1); }
    }
}
class Fish extends Animal
{
    void Draw() { Record(0); }
}
class Stone extends cBaseClass
{
    int m_iWeight;
}
)";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::WriteScratch("t.scr", reinterpret_cast<const uint8_t*>(kSource), sizeof(kSource) - 1);
    fuzz::WriteScratch("t.spj", reinterpret_cast<const uint8_t*>("t.scr\n"), 6);
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(fuzz::ScratchDir().c_str(), 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cScrMemScaner compiler;
    fuzz::Load([&] {
        cMemFile file;
        if (size > 0)
            file.Open(reinterpret_cast<const char*>(data), static_cast<int64_t>(size));
        if (!compiler.ImportInf(&file))
            return;
        compiler.CompileProject("t.spj");
    });
    compiler.ResetFiles();
    return 0;
}
