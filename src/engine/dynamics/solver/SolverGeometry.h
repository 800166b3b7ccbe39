#pragma once
// The small geometry the rigid world's mass code, geometries, joints and rotation
// controllers share: two vectors perpendicular to a normal, the volumes of the
// basic shapes and a column scaling. Vectors are three floats.

// For a unit vector n, unit vectors p and q with n, p and q mutually perpendicular.
void PlaneSpace(const float* n, float* p, float* q);

float ComputeBoxVolume(float x, float y, float z);
float ComputeSphereVolume(float r);
// A cylinder of radius r and length l closed by two half spheres.
float ComputeCylinderVolume(float r, float l);

// M (three rows of three floats) becomes M * diag(v).
void ScaleMatrixColumns(const float* v, float* M);
