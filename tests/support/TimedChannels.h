#pragma once
// Timed key channels made in the current model data pool for the animation tests.

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/anim/AnimChannel.h"

namespace test {

// A new object of a model class through its replicator's factory.
template <class T>
T* MakeModel()
{
    return static_cast<T*>(T::CreateModel());
}

// A timed channel of keys at the times given, key i made by key(i).
template <class tKey, class tMake>
cAnimKeyTimeChannel<tKey>* TimedChannel(const std::vector<uint16_t>& times, tMake key)
{
    auto* channel = MakeModel<cAnimKeyTimeChannel<tKey>>();
    EXPECT_TRUE(channel->Create2(uint16_t(times.size())));
    for (size_t i = 0; i < times.size(); i++) {
        channel->SetKey(int(i), key(int(i)));
        channel->SetTime(int(i), times[i]);
    }
    return channel;
}

} // namespace test
