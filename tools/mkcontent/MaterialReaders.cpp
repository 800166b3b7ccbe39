/*
 * Runs the materials script through InitMaterials and checks the first two materials it leaves in
 * the global manager, each failure going to verify as a fault on the path.
 */
#include "tools/mkcontent/MaterialReaders.h"

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/MaterialManager.h"

namespace mkcontent {

namespace {

void ReadMaterials(cVerify& verify, const std::string& path)
{
    bool ran = false;
    bool raised = false;
    try {
        ran = InitMaterials(GameName(path).c_str(), nullptr);
    } catch (const cBackTraceException&) {
        // The error is only noted here and reported below, so that control still reaches
        // CloseMaterials.
        cDebugSystem::EnableMsgStorage(0);
        raised = true;
    }
    if (raised) {
        verify.Fault(path, "the script raised an error");
    } else if (!ran) {
        verify.Fault(path, "the material manager did not run the script");
    } else if (!g_pMaterialManager || g_pMaterialManager->GetNumMaterials() < 2) {
        verify.Fault(path, "the script defined fewer than two materials");
    } else {
        // Indexes 0 and 1 exist here, since the branch above took any count below two.
        cMaterialBase* first = g_pMaterialManager->GetMaterial(0);
        cMaterialBase* water = g_pMaterialManager->GetMaterial(1);
        if (strcmp(first->GetName(), "default") != 0 || !(first->GetFlags() & 1))
            verify.Fault(path, "material 0 is not \"default\" with ray hits");
        if (strcmp(water->GetName(), "water") != 0 || (water->GetFlags() & 1))
            verify.Fault(path, "material 1 is not \"water\" without ray hits");
    }
    // Reached on every outcome, a raised error included, to pair with InitMaterials.
    CloseMaterials();
}

} // namespace

std::vector<tReader> MaterialReaders()
{
    return { { "Tolvar/scripts/Materials.lua", ReadMaterials } };
}

} // namespace mkcontent
