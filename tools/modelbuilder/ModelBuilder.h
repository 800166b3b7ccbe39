#pragma once
// The model builder: animation data made in a model definition's data pool
// through the program's own classes, for the content generator and the tests.
//  - While a builder lives its definition or pak is the current owner of model
//    data; the pool is reserved whole with SetSize first, since pool data never moves.
//  - Channels are made with Create2 and filled with their keys and with times
//    ascending evenly from 0 to 65535 (through tTimeMap, one frame per key).

#include <cstdint>
#include <vector>

#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControlRepl.h"

class cModelAnimPak;
class cModelDataPool;
class cModelDef;

namespace tools {

class cModelBuilder
{
public:
    // Reserves poolSize bytes in the definition's pool and makes it current.
    cModelBuilder(cModelDef& def, uint32_t poolSize);
    cModelBuilder(cModelAnimPak& pak, uint32_t poolSize);
    ~cModelBuilder();
    cModelBuilder(const cModelBuilder&) = delete;
    cModelBuilder& operator=(const cModelBuilder&) = delete;

    // A rotation of two keys about a unit axis (the vertical unless given): from `from`
    // degrees to `from` + `degrees`.
    cAnimKeyTimeChannel<tSimpleRotKey>* TwoKeyRotation(float degrees, const tVect3& axis = tVect3(0, 1, 0),
                                                       float from = 0.0f);
    // Turns about the vertical axis through the angles given, in degrees, evenly in time.
    cAnimKeyTimeChannel<tSimpleRotKey>* Yaws(const std::vector<float>& degrees);
    // Turns about a unit axis through the angles given, in degrees, evenly in time.
    cAnimKeyTimeChannel<tSimpleRotKey>* Turns(const std::vector<float>& degrees, const tVect3& axis);
    // Orientations of (pitch, yaw, roll) degrees, as a bone's angles give them, evenly in time.
    cAnimKeyTimeChannel<tSimpleRotKey>* Orientations(const std::vector<tVect3>& angles);
    // Root movement: `keys` positions from the origin to velocity x length, evenly in time.
    cAnimKeyTimeChannel<tSimplePosKey>* RootMovement(const tVect3& velocity, float length, int keys);
    // Positions at the times (fractions of the length, ascending) given.
    cAnimKeyTimeChannel<tSimplePosKey>* Positions(const std::vector<tVect3>& positions,
                                                  const std::vector<float>& times);
    // A channel control owning the channels given (either may be null).
    cAnimControlRepl* ChannelControl(cAnimChannelBase* position, cAnimChannelBase* rotation);

private:
    static void Reserve(cModelDataPool& pool, uint32_t poolSize);
};

} // namespace tools
