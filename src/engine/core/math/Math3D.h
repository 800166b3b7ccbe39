#pragma once
// The whole vector, matrix and box family in one include.

#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
