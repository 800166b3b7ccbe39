// The front end's state across a device reset. The block, 32-bit words in order:
//  1. B, the standalone buffers (those no live tank owns), then for each in index
//     order: index, type, the borrowed source pointer (an 8-byte slot), count;
//  2. T, the live tanks, then for each: index, capacity, drawing count, centre x, y,
//     and for each particle its streams 0, 1, 4, 2, 3 (44 bytes);
//  3. gamma, brightness and contrast (three floats each);
//  4. fog on, start, end, colour;
//  5. the targets after the back buffer, then for each: width, height, format,
//     depth flag, viewport left, top, right, bottom;
//  6. the current camera's own block;
//  7. the active light count, the ambient colour and the four lights;
//  8. "rDrawTris" and "rDrawNormals".
// A tank's own buffers are made again with the tank, not saved.

#include "engine/render/front/Render.h"

#include "engine/render/front/RenderBlock.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"

namespace {

// Index, type, pointer slot and count: 20 bytes.
constexpr int kBufferRecordBytes = 4 + 4 + 8 + 4;
// Index, capacity, drawing count and the two centre floats, five words in all.
constexpr int kTankRecordBytes = 20;
// The sizes follow kStreamOrder and must add up to the same total as g_anRenderStreamSize.
constexpr int kParticleBytes = 12 + 8 + 16 + 4 + 4;
constexpr int kTargetRecordBytes = 32;
// One word of type, twelve of colour, six of position and direction, and seven single floats: 26
// words.
constexpr int kLightBytes = 104;
// The streams of a particle in the order they are kept.
constexpr int kStreamOrder[RENDER_STREAM_COUNT] = { RENDER_STREAM_POSITION, RENDER_STREAM_SIZE, RENDER_STREAM_RECT,
                                                    RENDER_STREAM_COLOUR, RENDER_STREAM_ROTATION };

// The field order is the block's layout; ReadLight has to change with it.
void WriteLight(cRenderBlockWriter& out, const tRenderLight& light)
{
    out.Int(light.m_nType);
    out.Floats(light.m_afDiffuse, 4);
    out.Floats(light.m_afSpecular, 4);
    out.Floats(light.m_afAmbient, 4);
    out.Float(light.m_vPosition.x);
    out.Float(light.m_vPosition.y);
    out.Float(light.m_vPosition.z);
    out.Float(light.m_vDirection.x);
    out.Float(light.m_vDirection.y);
    out.Float(light.m_vDirection.z);
    out.Float(light.m_fRange);
    out.Float(light.m_fFalloff);
    out.Float(light.m_fAttenuation0);
    out.Float(light.m_fAttenuation1);
    out.Float(light.m_fAttenuation2);
    out.Float(light.m_fTheta);
    out.Float(light.m_fPhi);
}

void ReadLight(cRenderBlockReader& in, tRenderLight& light)
{
    light.m_nType = in.Int();
    in.Floats(light.m_afDiffuse, 4);
    in.Floats(light.m_afSpecular, 4);
    in.Floats(light.m_afAmbient, 4);
    light.m_vPosition.x = in.Float();
    light.m_vPosition.y = in.Float();
    light.m_vPosition.z = in.Float();
    light.m_vDirection.x = in.Float();
    light.m_vDirection.y = in.Float();
    light.m_vDirection.z = in.Float();
    light.m_fRange = in.Float();
    light.m_fFalloff = in.Float();
    light.m_fAttenuation0 = in.Float();
    light.m_fAttenuation1 = in.Float();
    light.m_fAttenuation2 = in.Float();
    light.m_fTheta = in.Float();
    light.m_fPhi = in.Float();
}

} // namespace

// Precache is given no size, so the caller's block must hold at least this many bytes, and the
// lists must not change between the two calls. Two standalone buffers, one tank of 100 particles,
// only the back buffer and four lights take 4 + 40 + 4 + 4420 + 56 + 432 = 4956 bytes, plus the
// camera's own block.
int cRender::GetPrecacheSize() const
{
    const cRenderLock lock;
    int size = 4 + kBufferRecordBytes * StandaloneBufferCount() + 4;
    const int tanks = GetParticleTankListCount();
    // Empty slots take no room, and a tank is sized by its capacity, not by how many particles it
    // draws.
    for (int i = 0; i < tanks; ++i)
        if (const cRenderParticleTank* tank = GetParticleTank(i))
            size += kTankRecordBytes + kParticleBytes * tank->GetCapacity();
    const int targets = GetTargetCount();
    // Nine colour-correction floats, four fog words and the target count, then the targets without
    // the back buffer.
    size += 36 + 16 + 4 + kTargetRecordBytes * (targets > 1 ? targets - 1 : 0);
    // The first 8 are the active light count and the ambient colour, the last 8 the two debug
    // switches.
    size += m_Camera.GetPreCacheSize() + 8 + LIGHT_COUNT * kLightBytes + 8;
    return size;
}

void cRender::Precache(void* block) const
{
    const cRenderLock lock;
    cRenderBlockWriter out(block);

    out.Int(StandaloneBufferCount());
    for (int i = 0; i < GetBufferListCount(); ++i) {
        const cRenderBuffer* buffer = GetBuffer(i);
        // Must skip the same slots as StandaloneBufferCount, or Restore would read records that do
        // not match the count.
        if (!buffer || IsTankBuffer(i))
            continue;
        out.Int(i);
        out.Int(buffer->GetType());
        // Only the address is kept, not the data behind it, so the source has to outlive the
        // reset.
        out.Pointer(buffer->GetSource());
        out.Int(buffer->GetCount());
    }

    // The live tanks are counted first because their number stands ahead of their records.
    int live = 0;
    for (int i = 0; i < GetParticleTankListCount(); ++i)
        live += GetParticleTank(i) ? 1 : 0;
    out.Int(live);
    for (int i = 0; i < GetParticleTankListCount(); ++i) {
        cRenderParticleTank* tank = GetParticleTank(i);
        if (!tank)
            continue;
        const int capacity = tank->GetCapacity();
        out.Int(i);
        out.Int(capacity);
        out.Int(tank->GetDrawingParticleCount());
        out.Float(tank->GetCenter()[0]);
        out.Float(tank->GetCenter()[1]);
        tRenderStream streams[RENDER_STREAM_COUNT] = {};
        // All five streams are locked together because the block interleaves them particle by
        // particle. A stream that cannot be locked is marked by a null pointer.
        for (int s = 0; s < RENDER_STREAM_COUNT; ++s)
            if (!tank->Lock(s, &streams[s]))
                streams[s] = { nullptr, 0 };
        for (int p = 0; p < capacity; ++p)
            for (const int s : kStreamOrder) {
                const uint8_t* data = static_cast<const uint8_t*>(streams[s].m_pData);
                if (data) {
                    // The stride steps through the tank's memory while the block stays packed:
                    // with a stride of 44, particle 2 is read 88 bytes in, yet only the stream's
                    // own size is copied.
                    out.Bytes(data + size_t(p) * size_t(streams[s].m_nStride), size_t(g_anRenderStreamSize[s]));
                } else {
                    // Zeros stand in for a stream that did not lock, so the record keeps the
                    // length GetPrecacheSize counted.
                    for (int w = 0; w < g_anRenderStreamSize[s] / 4; ++w)
                        out.Word(0);
                }
            }
        tank->Unlock();
    }

    out.Floats(m_afGamma, 3);
    out.Floats(m_afBrightness, 3);
    out.Floats(m_afContrast, 3);

    out.Int(m_bFogEnabled);
    out.Float(m_fFogStart);
    out.Float(m_fFogEnd);
    out.Word(m_dwFogColour);

    // The back buffer is made by Init; an empty list keeps nothing and never counts below 0.
    const int targets = GetTargetCount();
    out.Int(targets > 1 ? targets - 1 : 0);
    for (int i = 1; i < targets; ++i) {
        const cRenderTarget* target = GetTarget(i);
        out.Int(target->m_nWidth);
        out.Int(target->m_nHeight);
        out.Int(target->m_nFormat);
        // Only whether the target had its own depth surface is kept; the surface itself is left
        // for CreateTarget to make again.
        out.Int(target->m_pDepthSurface ? 1 : 0);
        out.Float(target->m_fViewLeft);
        out.Float(target->m_fViewTop);
        out.Float(target->m_fViewRight);
        out.Float(target->m_fViewBottom);
    }

    m_Camera.Precache(out.Take(size_t(m_Camera.GetPreCacheSize())));

    out.Int(m_nActiveLights);
    out.Word(m_dwAmbient);
    // Every light is written, active or not, so this part has a fixed size.
    for (const tRenderLight& light : m_aLights)
        WriteLight(out, light);
    out.Int(rDrawTris);
    out.Int(rDrawNormals);
}

// Reads in exactly the order Precache writes. Nothing in the block marks its parts, so one value
// read too many or too few shifts all that follow, and objects that fail to come back must still
// have their data consumed.
void cRender::Restore(const void* block)
{
    const cRenderLock lock;
    if (!block || !m_pBuffers)
        return;
    cRenderBlockReader in(block);

    // Standalone buffers come back before the tanks, each at its saved index, so those slots are
    // taken before a tank needs slots for its own buffers.
    const int buffers = in.Int();
    for (int n = 0; n < buffers; ++n) {
        const int index = in.Int();
        const int type = in.Int();
        void* source = in.Pointer();
        const int count = in.Int();
        CreateBuffer(index, type, source, count);
    }
    // Set before the tanks are made, so a buffer made later through the slot-choosing CreateBuffer
    // adds to it.
    m_nBufferCount = buffers;

    const int tanks = in.Int();
    for (int n = 0; n < tanks; ++n) {
        const int index = in.Int();
        const int capacity = in.Int();
        const int drawing = in.Int();
        float center[2];
        center[0] = in.Float();
        center[1] = in.Float();
        CreateParticleTank(index, capacity);
        cRenderParticleTank* tank = GetParticleTank(index);
        // These stay null when the tank could not be made, which sends the loop below down its
        // skipping path.
        tRenderStream streams[RENDER_STREAM_COUNT] = {};
        if (tank) {
            tank->SetDrawingParticleCount(drawing);
            tank->SetCenter(center);
            for (int s = 0; s < RENDER_STREAM_COUNT; ++s)
                if (!tank->Lock(s, &streams[s]))
                    streams[s] = { nullptr, 0 };
        }
        // Runs over the saved capacity, not the new tank's, because that is how many particles the
        // block holds.
        for (int p = 0; p < capacity; ++p)
            for (const int s : kStreamOrder) {
                uint8_t* data = static_cast<uint8_t*>(streams[s].m_pData);
                // Data is null whenever tank is, so the order of this test keeps a missing tank
                // from being dereferenced. Particles beyond the new capacity are read and dropped.
                if (data && p < tank->GetCapacity()) {
                    in.Bytes(data + size_t(p) * size_t(streams[s].m_nStride), size_t(g_anRenderStreamSize[s]));
                } else {
                    for (int w = 0; w < g_anRenderStreamSize[s] / 4; ++w)
                        in.Word();
                }
            }
        if (tank)
            tank->Unlock();
    }
    m_nParticleTankCount = tanks;

    in.Floats(m_afGamma, 3);
    in.Floats(m_afBrightness, 3);
    in.Floats(m_afContrast, 3);
    // The three settings are read whatever the device can do; only applying them depends on the
    // gamma ramp.
    if (m_Caps.m_bFullScreenGamma)
        ApplyGamma();

    m_bFogEnabled = in.Int();
    m_fFogStart = in.Float();
    m_fFogEnd = in.Float();
    m_dwFogColour = in.Word();

    const int targets = in.Int();
    for (int n = 0; n < targets; ++n) {
        cRenderTarget target;
        const int width = in.Int();
        const int height = in.Int();
        const int format = in.Int();
        const int withDepth = in.Int();
        // The declarators of one declaration are initialised left to right, so these reads keep
        // the block's order. As arguments of a single call their order would not be fixed.
        const float left = in.Float(), top = in.Float(), right = in.Float(), bottom = in.Float();
        if (CreateTarget(width, height, format, &target, withDepth) && GetTargetCount() > 0) {
            // The viewport is set on the last entry of the list, the one just made, because target
            // is only a local object.
            cRenderTarget* made = GetTarget(GetTargetCount() - 1);
            made->m_fViewLeft = left;
            made->m_fViewTop = top;
            made->m_fViewRight = right;
            made->m_fViewBottom = bottom;
        }
    }

    // The span's length is asked of the camera before it is restored, so it must equal the length
    // it gave in Precache.
    m_Camera.Restore(in.Take(size_t(m_Camera.GetPreCacheSize())));
    // The clip distances are copies of the camera's, so they are taken after it is restored.
    m_fClipNear = m_Camera.m_fZNear;
    m_fClipFar = m_Camera.m_fZFar;

    m_nActiveLights = in.Int();
    m_dwAmbient = in.Word();
    for (tRenderLight& light : m_aLights)
        ReadLight(in, light);
    // Comes after the ambient colour and all lights are read, so that the new values are the ones
    // applied.
    ApplyLights(m_nActiveLights);
    rDrawTris = in.Int();
    rDrawNormals = in.Int();
}
