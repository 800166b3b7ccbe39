#pragma once
// What the rigid world's tests build on: a plain ball body, and the heap
// allocations a step makes, counted through the address sanitizer's hooks.

#include <cstddef>

#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace test {

// A 1 kg sphere of radius 0.5 at p.
inline cPhysObject* AddBall(cPhysWorld& world, const tVect3& p)
{
    cPhysObject* body = world.CreatePhysBody(cPhysObject::TYPE_BODY);
    cPhysMass mass;
    mass.SetSphere(1.0f, 0.5f);
    mass.AdjustMass(1.0f);
    body->SetMass(mass);
    body->SetPosition(&p);
    return body;
}

inline constexpr bool kCountsAllocations =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// The allocations made while step runs; 0 where they are not counted.
template <class F>
int AllocationsIn(F step)
{
#if defined(__SANITIZE_ADDRESS__)
    static int allocations;
    allocations = 0;
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { allocations++; },
                                              [](const volatile void*) {});
    step();
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    return allocations;
#else
    step();
    return 0;
#endif
}

} // namespace test
