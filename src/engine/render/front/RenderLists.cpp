// The four resource lists of the front end: render buffers and particle tanks
// by first free slot, depth buffers shared by size and format, and targets.

#include "engine/render/front/Render.h"

#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"

// Gives the lowest empty slot, or the list's count when none is empty: with slots {a, null, b} it
// gives 1, with {a, b} it gives 2. The second result is one past the end, so the function that
// fills the slot has to grow the list. Callers check m_pBuffers first.
int cRender::FreeBufferSlot() const
{
    const int count = m_pBuffers->GetCount();
    for (int i = 0; i < count; ++i)
        if (!*m_pBuffers->GetAt(i))
            return i;
    return count;
}

int cRender::CreateBuffer(int type, void* data, int count)
{
    const cRenderLock lock;
    if (!m_pBuffers)
        return -1;
    const int slot = FreeBufferSlot();
    CreateBuffer(slot, type, data, count);
    // A back end that made nothing has not made a buffer.
    if (!GetBuffer(slot))
        return -1;
    // Raised only once the slot holds a buffer, so a failed creation leaves the count as it was.
    ++m_nBufferCount;
    return slot;
}

int cRender::LoadBuffer(void* argument)
{
    const cRenderLock lock;
    if (!m_pBuffers)
        return -1;
    const int slot = FreeBufferSlot();
    if (!LoadBufferAt(slot, argument))
        return -1;
    ++m_nBufferCount;
    return slot;
}

void cRender::DeleteBuffer(int index)
{
    const cRenderLock lock;
    // Null here covers a missing list, an index out of range and an empty slot, so deleting the
    // same index twice does nothing the second time.
    cRenderBuffer* buffer = GetBuffer(index);
    if (!buffer)
        return;
    *m_pBuffers->GetAt(index) = nullptr;
    // The slot is emptied before this, so GetBuffer no longer finds the object while its
    // destructor runs. Other buffers keep their indices, and the next creation may reuse this one.
    delete buffer;
    if (m_nBufferCount > 0)
        --m_nBufferCount;
}

cRenderBuffer* cRender::GetBuffer(int index) const
{
    if (!m_pBuffers || index < 0 || index >= m_pBuffers->GetCount())
        return nullptr;
    return *m_pBuffers->GetAt(index);
}

int cRender::CreateParticleTank(int capacity)
{
    const cRenderLock lock;
    if (!m_pParticleTanks)
        return -1;
    int slot = -1;
    const int count = m_pParticleTanks->GetCount();
    for (int i = 0; i < count && slot == -1; ++i)
        if (!*m_pParticleTanks->GetAt(i))
            slot = i;
    // With no free slot the list grows by an empty entry, and Add's result is used as its index.
    if (slot == -1)
        slot = m_pParticleTanks->Add(nullptr);
    CreateParticleTank(slot, capacity);
    // After a failure the slot is still null, so a later call finds it again.
    return GetParticleTank(slot) ? slot : -1;
}

void cRender::DeleteParticleTank(int index)
{
    const cRenderLock lock;
    cRenderParticleTank* tank = GetParticleTank(index);
    if (!tank)
        return;
    *m_pParticleTanks->GetAt(index) = nullptr;
    if (m_nParticleTankCount > 0)
        --m_nParticleTankCount;
    // By now the slot is null, so IsTankBuffer no longer counts the tank's buffers as owned while
    // its destructor runs.
    delete tank;
}

cRenderParticleTank* cRender::GetParticleTank(int index) const
{
    if (!m_pParticleTanks || index < 0 || index >= m_pParticleTanks->GetCount())
        return nullptr;
    return *m_pParticleTanks->GetAt(index);
}

int cRender::CreateZBuffer(int width, int height, int format)
{
    const cRenderLock lock;
    if (!m_pZBuffers)
        return -1;
    const int count = m_pZBuffers->GetCount();
    // The whole list is searched for a match before a free record is considered. Two requests for
    // 640 by 480 in one format give the same index with a reference count of 2, and need two
    // deletes.
    for (int i = 0; i < count; ++i) {
        cRenderZBuffer* record = m_pZBuffers->GetAt(i);
        if (record->m_pSurface && record->m_nWidth == width && record->m_nHeight == height
            && record->m_nFormat == format) {
            ++record->m_nRefCount;
            return i;
        }
    }
    int slot = count;
    for (int i = 0; i < count && slot == count; ++i)
        if (!m_pZBuffers->GetAt(i)->m_pSurface)
            slot = i;
    // Adds a free record so that index slot exists before the back end fills it.
    if (slot == count)
        m_pZBuffers->Add(cRenderZBuffer());
    CreateZBuffer(slot, width, height, format);
    // A null surface means the back end failed; the record stays free for the next request.
    if (!m_pZBuffers->GetAt(slot)->m_pSurface)
        return -1;
    ++m_nZBufferCount;
    return slot;
}

void cRender::DeleteZBuffer(int index)
{
    const cRenderLock lock;
    if (!m_pZBuffers || index < 0 || index >= m_pZBuffers->GetCount())
        return;
    cRenderZBuffer* record = m_pZBuffers->GetAt(index);
    // A free record has nothing to give back.
    if (!record->m_pSurface)
        return;
    // Going from 2 to 1 only drops a user; going from 1 to 0 releases the surface.
    if (--record->m_nRefCount > 0)
        return;
    ReleaseZBuffer(record->m_pSurface);
    // Clear also puts the reference count back to 1, so the next depth buffer made in this record
    // starts with one user.
    record->Clear();
    if (m_nZBufferCount > 0)
        --m_nZBufferCount;
}

// Finds the record by its surface and gives back one reference, not the whole buffer.
// DeleteZBuffer(int) takes the lock again, so this relies on cRenderLock allowing nested use on
// one thread.
void cRender::DeleteZBuffer(void* surface)
{
    const cRenderLock lock;
    if (!surface || !m_pZBuffers)
        return;
    const int count = m_pZBuffers->GetCount();
    for (int i = 0; i < count; ++i)
        if (m_pZBuffers->GetAt(i)->m_pSurface == surface) {
            DeleteZBuffer(i);
            return;
        }
}

// A free record is returned too, so a non-null result does not mean there is a surface. The
// pointer leads into the list itself and dies when ReallocBuffers replaces the list.
const cRenderZBuffer* cRender::GetZBuffer(int index) const
{
    if (!m_pZBuffers || index < 0 || index >= m_pZBuffers->GetCount())
        return nullptr;
    return m_pZBuffers->GetAt(index);
}

cRenderTarget* cRender::GetTarget(int index) const
{
    if (!m_pTargets || index < 0 || index >= m_pTargets->GetCount())
        return nullptr;
    return m_pTargets->GetAt(index);
}

void cRender::ReallocBuffers()
{
    const cRenderLock lock;
    // Record 0 is copied out before its list is deleted, then added first to the new list so that
    // it keeps index 0.
    cRenderZBuffer main;
    if (m_pZBuffers && m_pZBuffers->GetCount() > 0)
        main = *m_pZBuffers->GetAt(0);
    // The objects the lists point to are not deleted: they are their holders' to give back.
    delete m_pZBuffers;
    delete m_pParticleTanks;
    delete m_pBuffers;
    m_pBuffers = new cList<cRenderBuffer*>(BUFFER_LIST_SIZE, BUFFER_LIST_GROW);
    m_pParticleTanks = new cList<cRenderParticleTank*>(TANK_LIST_SIZE, TANK_LIST_GROW);
    m_pZBuffers = new cList<cRenderZBuffer>(ZBUFFER_LIST_SIZE, ZBUFFER_LIST_GROW);
    m_pZBuffers->Add(main);
    m_nZBufferCount = 1;
}

// A tank without buffers reports -1, which matches no list index.
bool cRender::IsTankBuffer(int index) const
{
    const int count = GetParticleTankListCount();
    for (int i = 0; i < count; ++i)
        if (const cRenderParticleTank* tank = *m_pParticleTanks->GetAt(i))
            if (tank->GetVertexBuffer() == index || tank->GetIndexBuffer() == index)
                return true;
    return false;
}

// Precache writes this number ahead of its buffer records, so the test here must stay the same as
// the one in its loop.
int cRender::StandaloneBufferCount() const
{
    int standalone = 0;
    const int count = GetBufferListCount();
    for (int i = 0; i < count; ++i)
        if (*m_pBuffers->GetAt(i) && !IsTankBuffer(i))
            ++standalone;
    return standalone;
}
