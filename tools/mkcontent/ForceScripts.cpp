/*
 * Loads the force script into a local cForceScripts and faults the file when it does not run, or
 * when a force of the fixed list is absent, has no components or has a length of zero.
 */
#include "tools/mkcontent/ForceScripts.h"

#include <string>

#include "engine/input/ForceScript.h"

namespace mkcontent {

namespace {

// The forces the game names.
constexpr const char* kForces[] = { "hitwater", "hitveg",   "hitcol",  "slowcloselure",
                                    "slowfarlure", "fishbite", "tension", "fishmove" };

void ReadForceScript(cVerify& verify, const std::string& path)
{
    cForceScripts scripts;
    scripts.InitScript();
    if (!scripts.LoadFile(GameSpelling(GameName(path)).c_str())) {
        // A script that does not load yields this one fault; the return keeps the eight names from
        // being reported as well.
        verify.Fault(path, "does not run");
        return;
    }
    for (const char* name : kForces) {
        const cFFEffect* force = scripts.GetNamedForce(name);
        if (!force || force->m_Components.empty() || force->m_fLength == 0.0f)
            verify.Fault(path, std::string("describes no force \"") + name + "\"");
    }
}

} // namespace

std::vector<tReader> ForceScriptReaders()
{
    return { { kForceScript, ReadForceScript } };
}

} // namespace mkcontent
