#pragma once
// Reading a model file of the tree back as the game does, for a part's reader.

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelFile.h"
#include "tools/mkcontent/Verify.h"

namespace mkcontent {

// load(reader) reads the file the file manager opens as spelling, for what the
// log calls name; false, with a fault on path, when it does not open, when
// MESHMAN raises its error (the fault quotes the channel's line naming name)
// or when load refuses it (the fault is refused).
template <class tLoad>
bool LoadForVerify(cVerify& verify, const std::string& path, const std::string& spelling, const char* name,
                   const char* refused, tLoad&& load)
{
    bool loaded = false;
    try {
        cModelFileLoadPak reader(spelling.c_str());
        if (!reader.IsOk()) {
            verify.Fault(path, "the file manager does not open " + spelling);
            return false;
        }
        loaded = load(reader);
    } catch (const cBackTraceException&) {
        cDebugSystem::EnableMsgStorage(0);
        std::string why = "the load raised an error";
        for (const std::string& line : verify.TakeLog())
            if (line.find(name) != std::string::npos) {
                why = line;
                break;
            }
        verify.Fault(path, "MESHMAN refused it: " + why);
        return false;
    }
    if (!loaded)
        verify.Fault(path, refused);
    return loaded;
}

} // namespace mkcontent
