#include "engine/sound/SndEnvironment.h"

#include <cmath>

namespace {

bool Within(float value, float low, float high)
{
    return value >= low && value <= high;
}

bool Within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Sizes, times and frequencies are heard on a logarithmic scale.
float Geometric(float start, float finish, float r)
{
    if (start == finish)
        return start;
    return std::exp((1.0f - r) * std::log(start) + r * std::log(finish));
}

// Delays may be 0: the offset keeps the logarithm finite and stays in the result.
float GeometricOffset(float start, float finish, float r)
{
    if (start == finish)
        return start;
    return std::exp((1.0f - r) * std::log(start + 0.0001f) + r * std::log(finish + 0.0001f));
}

float Linear(float start, float finish, float r)
{
    if (start == finish)
        return start;
    return (1.0f - r) * start + r * finish;
}

int32_t LinearInt(int32_t start, int32_t finish, float r)
{
    if (start == finish)
        return start;
    return int32_t((1.0f - r) * float(start) + r * float(finish));
}

tVect3 Pan(const tVect3& start, const tVect3& finish, float r)
{
    tVect3 s = start, f = finish;
    ClampPanVector(s);
    ClampPanVector(f);
    tVect3 out = start;
    if (start.x != finish.x)
        out.x = (1.0f - r) * s.x + r * f.x;
    if (start.y != finish.y)
        out.y = (1.0f - r) * s.y + r * f.y;
    if (start.z != finish.z)
        out.z = (1.0f - r) * s.z + r * f.z;
    return out;
}

} // namespace

bool CheckEnvironment(const tEaxListenerProperties& p)
{
    return p.ulEnvironment <= 26 && Within(p.flEnvironmentSize, 1.0f, 100.0f)
        && Within(p.flEnvironmentDiffusion, 0.0f, 1.0f) && Within(p.lRoom, -10000, 0) && Within(p.lRoomHF, -10000, 0)
        && Within(p.lRoomLF, -10000, 0) && Within(p.flDecayTime, 0.1f, 20.0f) && Within(p.flDecayHFRatio, 0.1f, 2.0f)
        && Within(p.flDecayLFRatio, 0.1f, 2.0f) && Within(p.lReflections, -10000, 1000)
        && Within(p.flReflectionsDelay, 0.0f, 0.3f) && Within(p.lReverb, -10000, 2000)
        && Within(p.flReverbDelay, 0.0f, 0.1f) && Within(p.flEchoTime, 0.075f, 0.25f)
        && Within(p.flEchoDepth, 0.0f, 1.0f) && Within(p.flModulationTime, 0.04f, 4.0f)
        && Within(p.flModulationDepth, 0.0f, 1.0f) && Within(p.flAirAbsorptionHF, -100.0f, 0.0f)
        && Within(p.flHFReference, 1000.0f, 20000.0f) && Within(p.flLFReference, 20.0f, 1000.0f)
        && Within(p.flRoomRolloffFactor, 0.0f, 10.0f) && (p.ulFlags & ~0xFFu) == 0;
}

void ClampPanVector(tVect3& pan)
{
    const float length = std::sqrt(pan.x * pan.x + pan.y * pan.y + pan.z * pan.z);
    if (length > 1.0f) {
        const float scale = 1.0f / length;
        pan.x *= scale;
        pan.y *= scale;
        pan.z *= scale;
    }
}

bool InterpolateEnvironment(const tEaxListenerProperties& s, const tEaxListenerProperties& f, float r,
                            tEaxListenerProperties& out, bool check)
{
    if (check && (!CheckEnvironment(s) || !CheckEnvironment(f)))
        return false;
    if (r >= 1.0f) {
        out = f;
        return true;
    }
    if (!(r > 0.0f)) {
        out = s;
        return true;
    }
    tEaxListenerProperties p;
    p.ulEnvironment = 26;
    p.flEnvironmentSize = Geometric(s.flEnvironmentSize, f.flEnvironmentSize, r);
    p.flEnvironmentDiffusion = Linear(s.flEnvironmentDiffusion, f.flEnvironmentDiffusion, r);
    p.lRoom = LinearInt(s.lRoom, f.lRoom, r);
    p.lRoomHF = LinearInt(s.lRoomHF, f.lRoomHF, r);
    p.lRoomLF = LinearInt(s.lRoomLF, f.lRoomLF, r);
    p.flDecayTime = Geometric(s.flDecayTime, f.flDecayTime, r);
    p.flDecayHFRatio = Geometric(s.flDecayHFRatio, f.flDecayHFRatio, r);
    p.flDecayLFRatio = Geometric(s.flDecayLFRatio, f.flDecayLFRatio, r);
    p.lReflections = LinearInt(s.lReflections, f.lReflections, r);
    p.flReflectionsDelay = GeometricOffset(s.flReflectionsDelay, f.flReflectionsDelay, r);
    p.vReflectionsPan = Pan(s.vReflectionsPan, f.vReflectionsPan, r);
    p.lReverb = LinearInt(s.lReverb, f.lReverb, r);
    p.flReverbDelay = GeometricOffset(s.flReverbDelay, f.flReverbDelay, r);
    p.vReverbPan = Pan(s.vReverbPan, f.vReverbPan, r);
    p.flEchoTime = Geometric(s.flEchoTime, f.flEchoTime, r);
    p.flEchoDepth = Linear(s.flEchoDepth, f.flEchoDepth, r);
    p.flModulationTime = Geometric(s.flModulationTime, f.flModulationTime, r);
    p.flModulationDepth = Linear(s.flModulationDepth, f.flModulationDepth, r);
    p.flAirAbsorptionHF = Linear(s.flAirAbsorptionHF, f.flAirAbsorptionHF, r);
    p.flHFReference = Geometric(s.flHFReference, f.flHFReference, r);
    p.flLFReference = Geometric(s.flLFReference, f.flLFReference, r);
    p.flRoomRolloffFactor = Linear(s.flRoomRolloffFactor, f.flRoomRolloffFactor, r);
    p.ulFlags = s.ulFlags & f.ulFlags;
    if (p.flReflectionsDelay > 0.3f)
        p.flReflectionsDelay = 0.3f;
    if (p.flReverbDelay > 0.1f)
        p.flReverbDelay = 0.1f;
    out = p;
    return true;
}
