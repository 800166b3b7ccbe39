#include "engine/server/GameSteps.h"

#include <algorithm>
#include <cmath>

int cGameSteps::Take(float tickTime, float* carry, float* step)
{
    const float total = tickTime + *carry;
    if (!(total > MAX_STEP)) {
        *carry = 0.0f;
        *step = total;
        return 1;
    }
    // A rounding short of a whole step still counts it.
    const int steps = std::min(int(std::floor(total / STEP + 1e-4f)), MAX_STEPS);
    *step = steps == MAX_STEPS ? total / float(steps) : STEP;
    *carry = std::max(0.0f, total - float(steps) * *step);
    return steps;
}
