/*
 * Starts and joins threads through a handle that holds one std::thread, and counts those not yet
 * joined. A handle from StartThread goes to JoinThread once: that is where the count falls and the
 * handle is freed. The count, the refusal switch and the start hook are atomics, so they are
 * shared between threads without a lock.
 */
#include "platform/system/Thread.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

struct tThreadImpl
{
    std::thread m_Thread;
};

namespace {

std::atomic<bool> s_bStartRefused{ false };
std::atomic<int> s_nRunning{ 0 };
std::atomic<void (*)()> s_pStartHook{ nullptr };

} // namespace

const char* CurrentStackLow(size_t* size)
{
    struct tStack
    {
        const char* m_pLow = nullptr;
        size_t m_nSize = 0;
        bool m_bAsked = false;
    };
    // The main thread's answer reads the process's maps: once is enough.
    thread_local tStack stack;
    if (!stack.m_bAsked) {
        // Set before the question, so a failure is remembered too and later calls on this thread
        // give null and 0 without asking again.
        stack.m_bAsked = true;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* low = nullptr;
            size_t bytes = 0;
            if (pthread_attr_getstack(&attributes, &low, &bytes) == 0) {
                stack.m_pLow = static_cast<const char*>(low);
                stack.m_nSize = bytes;
            }
            pthread_attr_destroy(&attributes);
        }
    }
    *size = stack.m_nSize;
    return stack.m_pLow;
}

tThread StartThread(tThreadBody body)
{
    if (!body || s_bStartRefused.load())
        return nullptr;
    tThread thread = new (std::nothrow) tThreadImpl;
    if (!thread)
        return nullptr;
    if (void (*hook)() = s_pStartHook.load())
        hook();
    // Counted before it runs: the new thread may look at the count at once.
    ++s_nRunning;
    try {
        thread->m_Thread = std::thread(body);
    } catch (const std::system_error&) {
        // No thread came to be, so no join will ever take this one off the count.
        --s_nRunning;
        delete thread;
        return nullptr;
    }
    return thread;
}

void JoinThread(tThread thread)
{
    if (!thread)
        return;
    if (thread->m_Thread.joinable()) {
        thread->m_Thread.join();
        --s_nRunning;
    }
    delete thread;
}

int RunningThreads()
{
    return s_nRunning.load();
}

void SetThreadStartHook(void (*hook)())
{
    s_pStartHook.store(hook);
}

void RaiseCurrentThreadPriority()
{
    // A lower nice value needs the right to it; without that the thread keeps normal priority.
    const id_t tid = id_t(syscall(SYS_gettid));
    // A nice value of -1 is a valid answer, so only errno tells it from an error, and errno must
    // be 0 before the call.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        setpriority(PRIO_PROCESS, tid, nice - 1);
}

void SetThreadStartRefused(bool refused)
{
    s_bStartRefused.store(refused);
}

} // namespace platform
