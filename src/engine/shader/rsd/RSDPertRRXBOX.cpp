/*
 * Registers the class with the render pipeline replicator during static initialisation and pairs
 * creation with deletion: InstanceFunction calls NewHelper after new, DeleteFunction calls
 * DeleteHelper before delete.
 */
#include "engine/shader/rsd/RSDPertRRXBOX.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"

namespace {

const cRenderPipelineReplicator kRSDPertRRXBOX = { "RSDPertRRXBOX", &cRSDPertRRXBOX::InstanceFunction, nullptr };
[[maybe_unused]] const bool s_bRegistered =
    (cRenderPipelineReplicator::AddStreamReplicator(&kRSDPertRRXBOX), true);

} // namespace

void* cRSDPertRRXBOX::InstanceFunction()
{
    auto* stream = new cRSDPertRRXBOX;
    NewHelper(stream);
    return stream;
}

void cRSDPertRRXBOX::DeleteFunction()
{
    DeleteHelper(this);
    delete this;
}
