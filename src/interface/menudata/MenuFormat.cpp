/*
 * Turns numbers into menu text with snprintf, reads hexadecimal digit pairs, and fits a lure's
 * model to its menu display. The formatters choose singular, plural or shortened wording by the
 * whole part and the fraction that is left.
 */
#include "interface/menudata/MenuFormat.h"

#include <cstdio>

#include "engine/core/math/AABB.h"
#include "engine/model/Model.h"
#include "interface/menudata/TackleLinks.h"

namespace {

// Less than a hundredth over a whole number reads as that number.
constexpr float kWholeLength = 0.01f;

int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return 0;
}

} // namespace

int ConvertMass(float pounds, char* text, size_t size)
{
    const int p = int(pounds);
    const int o = int((pounds - float(p)) * 16.0f);
    if (p > 1)
        return o < 1 ? snprintf(text, size, "%d lbs", p) : snprintf(text, size, "%d lbs %d oz", p, o);
    if (p == 1)
        return o < 1 ? snprintf(text, size, "%d lb", 1) : snprintf(text, size, "%d lb %d oz", 1, o);
    return snprintf(text, size, "%d oz", o);
}

int TruncLength(float inches, char* text, size_t size)
{
    const int n = int(inches);
    if (inches == 0.0f)
        return snprintf(text, size, "0");
    // Tested before the plural form, which would otherwise print "1 inches" for 1.005.
    if (inches == 1.0f || (n == 1 && inches - 1.0f < kWholeLength))
        return snprintf(text, size, "1 inch");
    if (inches - float(n) < kWholeLength)
        return snprintf(text, size, "%d inches", n);
    return snprintf(text, size, "%.2f inches", double(inches));
}

int CalcTime(float seconds, char* text, size_t size)
{
    // The factor lies just above 1/60, so a full minute never falls short. Minutes run past 59:
    // 3725 seconds gives "62:05".
    const int minutes = int(seconds * 0.016666668f);
    return snprintf(text, size, "%02d:%02d", minutes, int(seconds) % 60);
}

int8_t ConvertHexaToChar(char high, char low)
{
    return int8_t(uint8_t(HexDigit(high) * 16 + HexDigit(low)));
}

void SetLureBound(cModel* model, float, float* scale)
{
    if (!model)
        return;
    const tVect3 one(1.0f, 1.0f, 1.0f);
    const tVect3 none(0.0f, 0.0f, 0.0f);
    // The box must be measured without the scale and angles of an earlier call, or the results
    // would build on each other.
    model->SetScaleRel(&one);
    model->SetRotAngles(&none);
    tAABB box;
    model->GetAABB(&box);
    const float extent = box.max.z - box.min.z;
    if (extent == 0.0f)
        return;
    const float current = GetCurrLureModelScale();
    const float smallest = GetCurrLureModelSmallestScale();
    const float largest = GetCurrLureModelLargestScale();
    float used;
    // Equal limits would divide by zero below. Otherwise, with limits 1 and 2, current 1.5 and
    // extent 2, the scale is (0.05 * 3 + 0.3) / 2 / 30 = 0.0075.
    if (largest == smallest)
        used = 0.4f / extent * 0.05f;
    else
        used = ((0.099999994f / (largest * extent - smallest * extent)) * (current * extent) + 0.3f) / extent
               * 0.033333335f;
    if (scale)
        *scale = used;
    const tVect3 scaled(used, used, used);
    model->SetScaleRel(&scaled);
}
