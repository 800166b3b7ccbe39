#pragma once
// The blend of two reverb listener records that an environment morph runs
// through; no state.

#include <string>

#include "engine/sound/SndDrv.h"

// Every field within the range the reverb takes, bounds included; the pan vectors are not checked.
bool CheckEnvironment(const tEaxListenerProperties& properties);
// What a preset loaded from a script holds outside the range the reverb takes ("its lRoom 5 is
// outside -10000 to 0"), the pans not finite too; empty when nothing is.
std::string EnvironmentFault(const tEaxListenerProperties& properties);
// Scales the vector down to length 1 when it is longer.
void ClampPanVector(tVect3& pan);
// The blend at ratio (0 the start, 1 the finish) into result; with check set,
// false when either input is out of range, the result left as it was.
bool InterpolateEnvironment(const tEaxListenerProperties& start, const tEaxListenerProperties& finish, float ratio,
                            tEaxListenerProperties& result, bool check);
