#include "tools/mkcontent/SampleModels.h"

#include <string>

#include "engine/anim/ModelPart.h"
#include "engine/model/ModelDef.h"
#include "tools/mkcontent/Tree.h"
#include "tools/modelbuilder/SampleModels.h"

namespace mkcontent {

namespace {

const char* const kPaths[] = { "Tolvar/Models/boat.model", "Tolvar/Models/human.model", "Tolvar/Models/lure.model",
                               "Tolvar/Models/fish.model" };

std::string ModelName(const std::string& path)
{
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

void ReadSampleModel(cVerify& verify, const std::string& path)
{
    std::string bytes;
    if (!verify.ReadThroughFiles(GameName(path), bytes)) {
        verify.Fault(path, "the file manager does not give the model file");
        return;
    }
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    cModelDef def;
    def.SetName(GameName(path).c_str());
    std::string why;
    if (!tools::LoadModelRecords(file, def, &why)) {
        verify.Fault(path, "the records do not load: " + why);
        return;
    }
    if (def.GetPartCount() == 0)
        verify.Fault(path, "the model has no part");
    for (uint16_t i = 0; i < def.GetPartCount(); i++)
        if (def.GetPart(i)->m_wBoneCount == 0)
            verify.Fault(path, "part " + std::to_string(i) + " found no bone by its number");
    if (tools::SaveModelRecords(def) != file)
        verify.Fault(path, "the records saved again differ from the file");
}

} // namespace

void WriteSampleModels(cContentTree& tree)
{
    for (const char* path : kPaths) {
        cModelDef def;
        if (!tools::BuildSampleModel(ModelName(path), def)) {
            tree.Fail(std::string(path) + ": the model builder has no such sample");
            continue;
        }
        const std::vector<uint8_t> bytes = tools::SaveModelRecords(def);
        if (bytes.empty())
            tree.Fail(std::string(path) + ": the records could not be saved");
        else
            tree.Write(path, std::string(bytes.begin(), bytes.end()));
    }
}

std::vector<tReader> SampleModelReaders()
{
    std::vector<tReader> readers;
    for (const char* path : kPaths)
        readers.push_back({ path, ReadSampleModel });
    return readers;
}

} // namespace mkcontent
