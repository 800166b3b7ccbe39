/*
 * Registers the base stream-data class before main and supplies the heap creation and
 * self-deletion that its record and the manager call.
 */
#include "engine/render/pipeline/RSD.h"

#include "engine/render/pipeline/RenderPipelineReplicator.h"

namespace {

const cRenderPipelineReplicator kGenericRSD = { "GenericRSD", &cRSD::InstanceFunction, nullptr };
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddStreamReplicator(&kGenericRSD), true);

} // namespace

void cRSD::DeleteFunction()
{
    delete this;
}

void* cRSD::InstanceFunction()
{
    return new cRSD;
}
