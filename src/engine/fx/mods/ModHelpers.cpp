/*
 * Turns the list names of the bone that carries an effect into names or bones, and an effect's
 * angles and position into a row-vector matrix. The names come through one hook shared by the
 * whole program, and until it is set both lookups give 0. The bone lookup is built on the name
 * lookup, as the placement matrix is on the rotation matrix.
 */
#include "engine/fx/mods/ModHelpers.h"

#include <cmath>

#include "engine/fx/FXBase.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"

namespace {

tFXCarrierNames s_pfnCarrierNames = nullptr;

} // namespace

void FXSetCarrierNames(tFXCarrierNames hook)
{
    s_pfnCarrierNames = hook;
}

int32_t FXCarrierNames(const cFXBase* fx, int32_t list, const char* names[kFXMaxCarrierBones])
{
    if (!fx->carrier || !s_pfnCarrierNames)
        return 0;
    const int32_t n = s_pfnCarrierNames(fx->carrier, list, names);
    // The hook's count is bounded before use: -3 becomes 0 and 12 becomes 8, the size of the
    // callers' arrays.
    return n < 0 ? 0 : (n > kFXMaxCarrierBones ? kFXMaxCarrierBones : n);
}

int32_t FXCarrierBones(const cFXBase* fx, int32_t list, cBoneStatic* bones[kFXMaxCarrierBones])
{
    const char* names[kFXMaxCarrierBones] = {};
    const int32_t n = FXCarrierNames(fx, list, names);
    if (n == 0)
        return 0;
    cBoneStatic* root = fx->carrier->GetRoot();
    const cBoneSkeleton* skeleton = root ? root->GetBoneSkel() : nullptr;
    int32_t found = 0;
    // Found bones are packed, so with an empty second name the third name's bone lands in slot 1.
    for (int32_t i = 0; i < n && skeleton; ++i) {
        if (!names[i] || !*names[i])
            continue;
        if (cBoneStatic* bone = skeleton->GetBone(names[i]))
            bones[found++] = bone;
    }
    return found;
}

void FXRotationMatrix(const tVect3& angles, const tVect3& translation, float* m)
{
    constexpr float kRadiansPerDegree = 0.017453292f;
    const float sx = std::sin(angles.x * kRadiansPerDegree), cx = std::cos(angles.x * kRadiansPerDegree);
    const float sy = std::sin(angles.y * kRadiansPerDegree), cy = std::cos(angles.y * kRadiansPerDegree);
    const float sz = std::sin(angles.z * kRadiansPerDegree), cz = std::cos(angles.z * kRadiansPerDegree);
    // With y = 90 alone the first row is (0, 0, -1): x turns to -z.
    const float rows[16] = {
        cy * cz + sx * sy * sz, cx * sz, sx * cy * sz - sy * cz, 0.0f,
        sx * sy * cz - cy * sz, cx * cz, sx * cy * cz + sy * sz, 0.0f,
        cx * sy,                -sx,     cx * cy,                0.0f,
        translation.x,          translation.y, translation.z,    1.0f,
    };
    for (int32_t i = 0; i < 16; ++i)
        m[i] = rows[i];
}

void FXPlacementMatrix(const cFXBase* fx, float* m44)
{
    FXRotationMatrix(fx->rot, fx->pos, m44);
}
