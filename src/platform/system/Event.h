#pragma once
// An event with automatic reset: one waiter takes the signal and the event is
// unsignalled again. Created unsignalled.

#include <condition_variable>
#include <mutex>

namespace platform {

class cEvent
{
public:
    cEvent() = default;
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;

    void Set();
    // Waits without a time limit and takes the signal.
    void Wait();
    // Takes the signal when it is there; never waits.
    bool TryWait();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_bSignalled = false;
};

} // namespace platform
