#include "engine/render/Camera.h"

cCamera::cCamera() {}
cCamera::~cCamera() {}

void cCamera::WalkMove(const tVect3& step)
{
    const tVect3 right = GetRight(), up = GetUp(), forward = GetForward();
    tVect3 at = GetPosition();
    at.x += right.x * step.x + up.x * step.y + forward.x * step.z;
    at.y += right.y * step.x + up.y * step.y + forward.y * step.z;
    at.z += right.z * step.x + up.z * step.y + forward.z * step.z;
    SetPosition(at);
}
