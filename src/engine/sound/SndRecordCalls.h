#pragma once
// The driver calls the sound classes make for one sample record. A record
// without a driver sound (handle -1), or a manager without a driver, sends
// nothing.

#include "engine/sound/SndDrv.h"
#include "engine/sound/SndManager.h"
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

inline void Stop(const cSource::cSample* record)
{
    if (cSndDrv* driver = DriverFor(record))
        driver->Stop(record->m_nHandle);
}

} // namespace sndrecord
