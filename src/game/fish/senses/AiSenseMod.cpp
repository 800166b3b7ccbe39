/*
 * Derives sight's half-angle cosine and squared range; 180 degrees gives a cosine of about 0.
 */
#include "game/fish/senses/AiSenseMod.h"

#include <cmath>
#include <numbers>

cAiSenseMod_Sight::cAiSenseMod_Sight()
{
    SetFov(180.0f);
    m_fRangeSq = m_fRange * m_fRange;
}

void cAiSenseMod_Sight::SetFov(float fov)
{
    m_fFov = fov;
    m_fCosHalfFov = std::cos(fov * std::numbers::pi_v<float> / 360.0f);
}
