#pragma once
// A default-constructed object made through the counted bookkeeping, and its deletion:
// the bookkeeping first (which logs and ignores null), then the object's destructor.

#include "engine/core/debug/DebugSystem.h"

template <class T>
T* CountedNew()
{
    T* object = new T;
    NewHelper(object);
    return object;
}

template <class T>
void CountedDelete(T* object)
{
    DeleteHelper(object);
    delete object;
}
