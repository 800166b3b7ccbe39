/*
 * Compares reverb listener records with a table of ranges and blends two records field by field.
 * One search over the table serves both the yes-or-no check and the text naming the first fault,
 * so the two agree on the ranged fields; the text looks at the pan vectors as well. The blend can
 * run the check on both inputs first, then picks a curve for each field: logarithmic, linear or
 * clamped pan. Nothing is kept between calls.
 */
#include "engine/sound/SndEnvironment.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Sizes, times and frequencies are heard on a logarithmic scale.
float Geometric(float start, float finish, float r)
{
    // Equal ends come back exactly, with no rounding from log and exp, and the logarithm is not
    // taken of a value that is the same at both ends.
    if (start == finish)
        return start;
    // Halfway between 1 and 100 this gives 10, where a linear blend would give 50.5.
    return std::exp((1.0f - r) * std::log(start) + r * std::log(finish));
}

// Delays may be 0: the offset keeps the logarithm finite and stays in the result.
float GeometricOffset(float start, float finish, float r)
{
    if (start == finish)
        return start;
    // From 0 to 0.1 at r 0.5 this is the square root of 0.0001 * 0.1001, about 0.0032.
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
    // The conversion drops the fraction towards zero: -1000 to -501 at r 0.5 is -750.5 and gives
    // -750.
    return int32_t((1.0f - r) * float(start) + r * float(finish));
}

// The blend runs between copies clamped to length 1: x from 2 to 0 at r 0.5 starts from 1 and
// gives 0.5.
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

namespace {

struct tRange
{
    // Printed in the fault text, and its first letter matters: ValueOf reads an integer field as
    // unsigned when the name starts with 'u'.
    const char* m_pszName;
    size_t m_nOffset;
    bool m_bFloat;  // else a 32-bit integer
    double m_dLow, m_dHigh;
};

#define RANGE(name, isFloat, low, high) { #name, offsetof(tEaxListenerProperties, name), isFloat, low, high }
// The order of the rows decides which fault is told when a record has several.
const tRange kRanges[] = {
    RANGE(ulEnvironment, false, 0, 26),
    RANGE(flEnvironmentSize, true, 1.0, 100.0),
    RANGE(flEnvironmentDiffusion, true, 0.0, 1.0),
    RANGE(lRoom, false, -10000, 0),
    RANGE(lRoomHF, false, -10000, 0),
    RANGE(lRoomLF, false, -10000, 0),
    RANGE(flDecayTime, true, 0.1, 20.0),
    RANGE(flDecayHFRatio, true, 0.1, 2.0),
    RANGE(flDecayLFRatio, true, 0.1, 2.0),
    RANGE(lReflections, false, -10000, 1000),
    RANGE(flReflectionsDelay, true, 0.0, 0.3),
    RANGE(lReverb, false, -10000, 2000),
    RANGE(flReverbDelay, true, 0.0, 0.1),
    RANGE(flEchoTime, true, 0.075, 0.25),
    RANGE(flEchoDepth, true, 0.0, 1.0),
    RANGE(flModulationTime, true, 0.04, 4.0),
    RANGE(flModulationDepth, true, 0.0, 1.0),
    RANGE(flAirAbsorptionHF, true, -100.0, 0.0),
    RANGE(flHFReference, true, 1000.0, 20000.0),
    RANGE(flLFReference, true, 20.0, 1000.0),
    RANGE(flRoomRolloffFactor, true, 0.0, 10.0),
    RANGE(ulFlags, false, 0, 0xFF),
};
#undef RANGE

// The field's value as a double; the unsigned fields as unsigned.
double ValueOf(const tEaxListenerProperties& p, const tRange& range)
{
    const char* at = reinterpret_cast<const char*>(&p) + range.m_nOffset;
    if (range.m_bFloat) {
        float f;
        // The field is known only by its byte offset, so its bytes are copied into a variable of
        // the right type.
        memcpy(&f, at, sizeof f);
        return f;
    }
    // Unsigned reading matters for the text: flags of 0xFFFFFFFF are reported as 4294967295, not
    // -1.
    if (range.m_pszName[0] == 'u') {
        uint32_t u;
        memcpy(&u, at, sizeof u);
        return u;
    }
    int32_t n;
    memcpy(&n, at, sizeof n);
    return n;
}

// The first field outside its range (NaN is outside every range), or null.
const tRange* OutOfRange(const tEaxListenerProperties& p)
{
    for (const tRange& range : kRanges) {
        const double value = ValueOf(p, range);
        // Comparisons with NaN are false, so the negated form catches it; testing for below or
        // above would let it pass.
        if (!(value >= range.m_dLow && value <= range.m_dHigh))
            return &range;
    }
    return nullptr;
}

} // namespace

bool CheckEnvironment(const tEaxListenerProperties& p)
{
    return OutOfRange(p) == nullptr;
}

std::string EnvironmentFault(const tEaxListenerProperties& p)
{
    char text[160];
    if (const tRange* range = OutOfRange(p)) {
        // NaN shown without the sign its bits may carry.
        const double value = ValueOf(p, *range);
        // Nine digits tell neighbouring floats apart, so a value just past a bound does not print
        // as the bound itself.
        snprintf(text, sizeof text, "its %s %.9g is outside %g to %g", range->m_pszName,
                 std::isnan(value) ? std::fabs(value) : value, range->m_dLow, range->m_dHigh);
        return text;
    }
    // Reached only when the table finds nothing, so a pan is named only once the ranged fields
    // hold.
    for (const tVect3* pan : { &p.vReflectionsPan, &p.vReverbPan })
        if (!std::isfinite(pan->x) || !std::isfinite(pan->y) || !std::isfinite(pan->z)) {
            snprintf(text, sizeof text, "its %s is not finite",
                     pan == &p.vReflectionsPan ? "vReflectionsPan" : "vReverbPan");
            return text;
        }
    return {};
}

// (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A NaN length fails the comparison and leaves
// the vector as it was.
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
    // The negated test sends a NaN ratio to the start record along with 0 and below.
    if (!(r > 0.0f)) {
        out = s;
        return true;
    }
    // The blend is built in a local and copied out at the end, so out may be the same record as s
    // or f.
    tEaxListenerProperties p;
    // A blend takes the top value of the field's range, whatever the two inputs held.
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
    // A flag survives only when both ends set it: 3 and 1 give 1.
    p.ulFlags = s.ulFlags & f.ulFlags;
    // The offset left in by GeometricOffset can lift a delay near its limit just past it; the cap
    // keeps the result within what CheckEnvironment takes.
    if (p.flReflectionsDelay > 0.3f)
        p.flReflectionsDelay = 0.3f;
    if (p.flReverbDelay > 0.1f)
        p.flReverbDelay = 0.1f;
    out = p;
    return true;
}
