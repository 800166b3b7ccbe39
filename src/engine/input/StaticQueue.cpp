/*
 * Keeps key events in a ring where head equal to tail means empty, which is why one entry stays
 * free: a completely filled ring would look the same.
 */
#include "engine/input/StaticQueue.h"

#include "engine/core/debug/DebugSystem.h"

namespace {

// A ring needs one entry it never fills; fewer would have no room at all.
int RingSize(int capacity)
{
    // A capacity of 1 or less gives a queue that is empty and full at once, so Put refuses each
    // event.
    return capacity < 1 ? 1 : capacity;
}

} // namespace

cStaticQueue::cStaticQueue(int capacity)
    : m_pEntries(new tInputEvent[RingSize(capacity)]()), m_nCapacity(RingSize(capacity)), m_nHead(0), m_nTail(0)
{
}

cStaticQueue::~cStaticQueue()
{
    delete[] m_pEntries;
}

int cStaticQueue::Init(int capacity)
{
    delete[] m_pEntries;
    m_nCapacity = RingSize(capacity);
    m_pEntries = new tInputEvent[m_nCapacity]();
    m_nHead = m_nTail = 0;
    return 1;
}

int cStaticQueue::Put(const tInputEvent& event)
{
    // Full when tail sits just behind head: with capacity 16, head 5 and tail 4, or across the
    // wrap head 0 and tail 15, each holding 15 events.
    if (m_nTail == m_nHead - 1 || (m_nHead == 0 && m_nTail == m_nCapacity - 1)) {
        Printf(CH_INPUT, "Queue full. Values will be lost\n");
        return 0;
    }
    m_pEntries[m_nTail] = event;
    m_nTail = m_nTail + 1 == m_nCapacity ? 0 : m_nTail + 1;
    return 1;
}

int cStaticQueue::Get(tInputEvent* out)
{
    if (m_nHead == m_nTail)
        return 0;
    *out = m_pEntries[m_nHead];
    m_nHead = m_nHead + 1 == m_nCapacity ? 0 : m_nHead + 1;
    return 1;
}

int cStaticQueue::Count() const
{
    const int count = m_nTail - m_nHead;
    // Tail is below head once it has wrapped: head 14, tail 2 and capacity 16 give -12 + 16 = 4.
    return count < 0 ? count + m_nCapacity : count;
}
