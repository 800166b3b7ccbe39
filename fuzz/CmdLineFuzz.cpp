// The command line: split into the process's tokens, then the option queries
// that start-up makes and the joined form.

#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/system/CmdLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process is given a terminated text: a zero byte ends it.
    const std::string line(reinterpret_cast<const char*>(data), size);
    fuzz::Load([&] {
        CmdInit(line.c_str());
        for (const char* option : { "+mod", "+path" })
            CmdOptionValue(option);
        for (const char* option : { "-dedicated", "-join", "-shaderdup", "-logfiles", "-txd", "-txdall", "-console" })
            CmdHasOption(option);
        cCmdLine* cmd = GetCmdLine();
        size_t seen = 0;
        for (int i = 0; i < cmd->GetCount(); ++i)
            if (const char* token = cmd->Get(i))
                seen += strlen(token);
        char joined[256];
        cmd->Join(joined, " ", sizeof(joined));
        fuzz::Keep(seen);
        CmdDone();
    });
    return 0;
}
