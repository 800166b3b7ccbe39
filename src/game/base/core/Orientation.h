#pragma once
// An orientation from a direction of travel, a line or a view: a rotation whose
// forward axis is the direction and whose up axis stays nearest the vertical,
// and its Euler angles in degrees (pitch, yaw, roll, each in -180 to 180).

struct tVect3;

// Nine floats, the rows right, up, forward; a vertical or zero direction leaves the
// right and up rows zero.
void GetOrientationMat(const tVect3* direction, float* matrix);
// A zero direction faces +z.
void GetOrientationAngle(const tVect3* direction, float* angles);
