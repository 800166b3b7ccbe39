/*
 * Switches the reverb and runs the ambient sources of a zone as listeners come and go. In and Out
 * share a counter, and only its steps from 0 to 1 and back to 0 act on the sound system. Calls
 * must therefore pair up, each Out following its own In. Without a manager or driver the sound
 * calls are skipped, but the counter still moves.
 */
#include "engine/sound/EnvironmentZone.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrv.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"

namespace {

cSndDrv* Driver()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_pDriver : nullptr;
}

} // namespace

cEnvironmentZone::cEnvironmentZone(int count) : m_entries(count)
{
}

cEnvironmentZone::~cEnvironmentZone()
{
    if (m_nPreset != -1)
        if (cSndDrv* driver = Driver())
            driver->DeleteEnvironment(m_nPreset);
}

void cEnvironmentZone::In()
{
    guard(cEnvironmentZone::In);
    if (m_nInside == 0) {
        // The environment is set before the sources start; a zone without a preset leaves the
        // driver's current one in force.
        if (m_nPreset != -1)
            if (cSndDrv* driver = Driver())
                driver->SetDF(SNDPROP_ENVIRONMENT, float(m_nPreset));
        for (int i = 0; i < m_entries.GetCount(); ++i)
            if (m_entries[i].m_nSource != -1 && g_pSndManagerImpl)
                g_pSndManagerImpl->Play(m_entries[i].m_nSource);
    }
    ++m_nInside;
    unguard;
}

void cEnvironmentZone::Out(int immediate)
{
    guard(cEnvironmentZone::Out);
    // After two In calls the first Out only lowers the counter to 1, and the sources play on until
    // the second.
    if (--m_nInside != 0)
        return;
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries[i].m_nSource != -1 && g_pSndManagerImpl)
            g_pSndManagerImpl->Stop(m_entries[i].m_nSource, immediate);
    unguard;
}

void cEnvironmentZone::SetParam1(float value)
{
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries[i].m_nSource != -1 && g_pSndManagerImpl)
            g_pSndManagerImpl->Set_float(m_entries[i].m_nSource, SNDPROP_PARAM1, value);
}

void cEnvironmentZone::SetParam2(float value)
{
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries[i].m_nSource != -1 && g_pSndManagerImpl)
            g_pSndManagerImpl->Set_float(m_entries[i].m_nSource, SNDPROP_PARAM2, value);
}

void cEnvironmentZone::Restore()
{
    guard(cEnvironmentZone::Restore);
    // The old handle is dropped without DeleteEnvironment, because it indexed the table from
    // before the reload. The new preset is only stored here; In or cListener::Set_float makes it
    // current.
    m_nPreset = -1;
    cSndDrv* driver = Driver();
    if (driver && m_pszName && m_pszName[0])
        m_nPreset = driver->LoadEnvironment(m_pszName);
    unguard;
}
