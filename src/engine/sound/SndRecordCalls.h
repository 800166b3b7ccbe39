#pragma once
// The driver calls the sound classes make for one sample record. A record
// without a driver sound (handle -1), or a manager without a driver, sends
// nothing.

#include "engine/sound/SndDrv.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Source.h"

namespace sndrecord {

inline cSndDrv* Driver()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_pDriver : nullptr;
}

inline cSndDrv* DriverFor(const cSource::cSample* record)
{
    return record->m_nHandle != -1 ? Driver() : nullptr;
}

inline void Set(const cSource::cSample* record, int id, float value)
{
    if (cSndDrv* driver = DriverFor(record))
        driver->Set(record->m_nHandle, id, value);
}

inline void SetVector(const cSource::cSample* record, int id, const tVect3& value)
{
    if (cSndDrv* driver = DriverFor(record))
        driver->SetIDV3(record->m_nHandle, id, &value);
}

// The sources speak of the play position in seconds; the driver takes and gives
// it as a fraction of the wave. A wave of unknown length starts at 0.
inline float WaveLength(cSndDrv* driver, const cSource::cSample* record)
{
    float length = 0.0f;
    driver->Get(record->m_nHandle, SNDPROP_LENGTH, &length);
    return length > 0.0f ? length : 0.0f;
}

inline void SetPlayPosition(const cSource::cSample* record, float seconds)
{
    if (cSndDrv* driver = DriverFor(record)) {
        const float length = WaveLength(driver, record);
        driver->Set(record->m_nHandle, SNDPROP_PLAYPOSITION, length > 0.0f ? seconds / length : 0.0f);
    }
}

// 0 for a record without a driver sound.
inline float PlayPosition(const cSource::cSample* record)
{
    cSndDrv* driver = DriverFor(record);
    if (!driver)
        return 0.0f;
    float fraction = 0.0f;
    driver->Get(record->m_nHandle, SNDPROP_PLAYPOSITION, &fraction);
    return fraction * WaveLength(driver, record);
}

inline void Stop(const cSource::cSample* record)
{
    if (cSndDrv* driver = DriverFor(record))
        driver->Stop(record->m_nHandle);
}

} // namespace sndrecord
