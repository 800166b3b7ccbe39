/*
 * Measures the milliseconds since a start time taken once, at construction; readings are stored by
 * Refresh.
 */
#include "engine/core/system/Clock.h"

#include "platform/system/Clock.h"

cClock::cClock()
{
    platform::TimeBeginPeriod(1);
    m_dwStart = 0;
    // Cleared before Reset, which tests it.
    m_bStarted = 0;
    Reset();
}

cClock::~cClock()
{
    platform::TimeEndPeriod(1);
}

void cClock::Refresh()
{
    // Across the wrap, a start of 4294967290 and a time of 4 give 10.
    m_dwElapsed = platform::TimeGetTime() - m_dwStart;
}

void cClock::Reset()
{
    if (!m_bStarted) {
        m_dwStart = platform::TimeGetTime();
        m_bStarted = 1;
    }
    Refresh();
    m_dwElapsed = 0;
    m_dwLocked = 0;
}

float cClock::Time()
{
    Refresh();
    return static_cast<float>(m_dwElapsed) * 0.001f;
}

uint32_t cClock::TimeMs()
{
    Refresh();
    return m_dwElapsed;
}

void cClock::Lock()
{
    m_dwLocked = m_dwElapsed;
}

void cClock::Unlock()
{
    Refresh();
    m_dwElapsed = m_dwLocked;
}
