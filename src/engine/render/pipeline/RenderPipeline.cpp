/*
 * Registers the base pipeline class before main, with its creation and Lua functions, and supplies
 * its destruction.
 */
#include "engine/render/pipeline/RenderPipeline.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"

namespace {

const cRenderPipelineReplicator kGenericPipeline = { "GenericPipeline", &cRenderPipeline::InstanceFunction,
                                                     &cRenderPipeline::RegisterLuaInterface };
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kGenericPipeline), true);

} // namespace

cRenderPipeline::~cRenderPipeline()
{
    if (m_ppStreamClasses)
        cDebugSystem::SafeFree(m_ppStreamClasses);
}

// Requires an instance made with new; it is gone on return, so the caller must not touch it
// afterwards.
void cRenderPipeline::DeleteFunction()
{
    delete this;
}

void* cRenderPipeline::InstanceFunction()
{
    return new cRenderPipeline;
}
