/*
 * Keeps the signal as a flag under a mutex, so a Set before Wait is not lost, while repeated Sets
 * merge into one.
 */
#include "platform/system/Event.h"

namespace platform {

void cEvent::Set()
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_bSignalled = true;
    }
    m_Signal.notify_one();
}

void cEvent::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate makes spurious wakeups harmless.
    m_Signal.wait(lock, [this] { return m_bSignalled; });
    m_bSignalled = false;
}

bool cEvent::TryWait()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const bool signalled = m_bSignalled;
    m_bSignalled = false;
    return signalled;
}

} // namespace platform
