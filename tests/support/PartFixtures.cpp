#include "support/PartFixtures.h"

#include "engine/core/debug/DebugSystem.h"

namespace test {

// The names the parts create their machines by; no engine class registers them yet.
cModelReplicator cTestMachine::s_Replicator("BodyStateMachine", cTestMachine::CreateModel, nullptr);
cModelReplicator cTestScriptedMachine::s_Replicator("ScriptedBodyStateMachine", cTestScriptedMachine::CreateModel,
                                                    &cTestMachine::s_Replicator);

void* cTestMachine::CreateModel()
{
    return new cTestMachine;
}

void* cTestScriptedMachine::CreateModel()
{
    return new cTestScriptedMachine;
}

} // namespace test
