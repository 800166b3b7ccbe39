#pragma once
// The oriented box's corners from its centre, half-extents and axes; the record
// itself is core's (engine/core/math/Shapes.h).

#include "engine/core/math/Shapes.h"

// Computes the eight corners from the centre, the half-extents and the axes.
void TransformBox(tOrientedBox* box);
