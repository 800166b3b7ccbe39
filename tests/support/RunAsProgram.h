#pragma once
// Runs a piece of the program in a child process as the entry runs the program.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/debug/DebugSystem.h"

namespace test {

// Runs body with the fault translator and the forced exit as the outermost handler;
// returns the child's wait status. Its output goes to the log alone.
inline int RunAsProgram(void (*body)())
{
    const pid_t child = fork();
    if (child == 0) {
        // A path that loops ends here, not at the test's time-out.
        alarm(60);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        cDebugSystem::InstallFaultTranslator();
        try {
            body();
        } catch (...) {
            _exit(cDebugSystem::ForcedExit());
        }
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

} // namespace test
