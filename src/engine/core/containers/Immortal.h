#pragma once
// An object built in static storage and never destroyed: it outlives every static
// that may still reach it at exit, and takes nothing from the counted heap.
// Declared as a function-local static, it is built on the first call.

#include <new>
#include <utility>

template <class T>
class cImmortal
{
public:
    template <class... tArgs>
    explicit cImmortal(tArgs&&... args)
    {
        m_pObject = new (m_Storage) T(std::forward<tArgs>(args)...);
    }
    cImmortal(const cImmortal&) = delete;
    cImmortal& operator=(const cImmortal&) = delete;

    T& operator*() const { return *m_pObject; }
    T* operator->() const { return m_pObject; }

private:
    alignas(T) unsigned char m_Storage[sizeof(T)];
    T* m_pObject;
};
