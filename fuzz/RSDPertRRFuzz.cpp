// Water stream data: the block of a "MeshRSD" mesh of a skin, read by the stream
// (of either layout) as the mesh hands it over, then clipped mesh by mesh at a near plane through the
// middle of the data, animated and saved again, as the water passes and the
// converter use it. A count or index that is not checked reads out of bounds.

#include <cstring>

#include "FuzzSupport.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/MemFile.h"
#include "engine/meshrsd/MeshRSD.h"
#include "engine/model/ModelFile.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"

namespace {

void Drive(cRSDPertRRDX* stream)
{
    // z' = z - 0.25: the plane cuts through data near the origin.
    const float modelToClip[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.25f, 1 };
    for (int i = 0; i < stream->m_nMeshes; i++) {
        const tPertRRMesh& mesh = stream->m_pMeshes[i];
        const uint16_t* list = stream->m_bStriped ? stream->m_pListIndices + mesh.m_wFirstListIndex
                                                  : stream->m_pIndices + mesh.m_wFirstIndex;
        const int count = stream->m_bStriped ? mesh.m_wListIndices : mesh.m_wIndices;
        cRSDPertRRDX::ClipNearPlane(stream->m_pAnimVertices, mesh.m_wFirstVertex, mesh.m_wVertices, list, count,
                                    modelToClip);
        uint32_t sum = 0;
        for (int k = 0; k < cRSDPertRRDX::m_nClipIndices; k++)
            sum += cRSDPertRRDX::m_pClipVertices[cRSDPertRRDX::m_pClipIndices[k]].m_afPos[0] != 0.0f;
        fuzz::Keep(sum);
    }
    stream->Animate(1.0f, 1.0f, 1.0f, 0.1f, 0.1f, 0.5f, 1);
    cByteStream out;
    fuzz::Keep(stream->Save(&out));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] {
        cMemFile file;
        if (!file.Open(reinterpret_cast<const char*>(data), int64_t(size)))
            return;
        auto* stream = static_cast<cRSDPertRRDX*>(cRSDPertRRDX::InstanceFunction());
        if (stream->Load(&file))
            Drive(stream);
        stream->DeleteFunction();
    });
    // The same block inside a mesh record, read through the skin reader's bounds, by
    // each class that stores it.
    cRSDManager streams;
    g_pRSDManager = &streams;
    for (const char* streamClass : { "RSDPertRRPC", "RSDPertRRXBOX" })
        fuzz::Load([&] {
            cModelFileSaveMem record;
            record.WriteU16(0);
            record.WriteU16(0);
            record.WriteU16(0);
            record.WriteString(streamClass);
            record.Write(data, uint32_t(size));
            cModelFileLoadMem reader(record.GetData(), record.GetSize());
            auto* mesh = static_cast<cMeshRSD*>(cMeshRSD::CreateModel());
            if (mesh->Load(&reader))
                fuzz::Keep(mesh->InitBoneLUT());
            mesh->Destroy();
        });
    g_pRSDManager = nullptr;
    return 0;
}
