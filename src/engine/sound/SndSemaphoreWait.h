#pragma once
// Holds the sound driver's semaphore for a scope, when the wait obtained it:
// a waiter gives back only what it took.

#include <chrono>
#include <semaphore>

class cSemaphoreWait
{
public:
    cSemaphoreWait(std::binary_semaphore* semaphore, int milliseconds)
        : m_pSemaphore(semaphore),
          m_bHeld(semaphore && semaphore->try_acquire_for(std::chrono::milliseconds(milliseconds)))
    {
    }
    ~cSemaphoreWait()
    {
        if (m_bHeld)
            m_pSemaphore->release();
    }
    bool IsHeld() const { return m_bHeld; }
    cSemaphoreWait(const cSemaphoreWait&) = delete;
    cSemaphoreWait& operator=(const cSemaphoreWait&) = delete;

private:
    std::binary_semaphore* m_pSemaphore;
    bool m_bHeld;
};
