#pragma once
// The level's shadow projection records live with the lights that read them.

#include "engine/terrain/lights/ShadowProj.h"
