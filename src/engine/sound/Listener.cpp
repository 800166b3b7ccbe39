/*
 * Follows the listener through the level and turns changes of position into zone changes.
 * Set_tVect3 stores a vector and passes it to the driver, while the leaf lookup waits for Refresh.
 * Refresh finds the leaf, then its zone, and calls Out on the old zone and In on the new one.
 * Reset leaves the current zone and returns to the state of standing nowhere.
 */
#include "engine/sound/Listener.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/sound/EnvironmentZone.h"
#include "engine/sound/SndDrv.h"
#include "engine/sound/SndLevel.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"

namespace {

cSndDrv* Driver()
{
    return g_pSndManagerImpl ? g_pSndManagerImpl->m_pDriver : nullptr;
}

} // namespace

cEnvironmentZone* cListener::Zone(int index)
{
    cSndManager* manager = g_pSndManagerImpl;
    if (!manager || index < 0 || index >= manager->m_zone.GetCount())
        return nullptr;
    return manager->m_zone[index];
}

void cListener::Refresh(float dt)
{
    guard(cListener::Refresh);
    cSndManager* manager = g_pSndManagerImpl;
    // Without a level m_bMoved stays set, so the lookup is made once a level is there.
    if (!m_bMoved || !manager || !manager->m_pBsp)
        return;
    const int leaf = SndLevelGetLeaf(manager->m_pBsp, m_vPosition);
    // The zone is looked up only when the leaf changes, and zones are left and entered only when
    // the zone index changes too.
    if (leaf != m_nLeaf && leaf != -1) {
        const int zone = SndLevelGetLeafZone(manager->m_pBsp, leaf);
        if (zone != m_nZone) {
            if (m_nZone != -1)
                if (cEnvironmentZone* left = Zone(m_nZone))
                    left->Out(0);
            cEnvironmentZone* entered = Zone(zone);
            if (entered)
                entered->In();
            // The one trace of what the player hears change as he moves.
            Printf(CH_SOUND, "Listener enters zone %d (%s)\n", zone,
                   entered && entered->m_pszName ? entered->m_pszName : "no environment");
            // The index is kept even without a zone object. With 3 zones, going from 2 to 5 calls
            // Out on zone 2 and no In; leaving 5 later finds null and calls no Out, so the
            // counters stay balanced.
            manager->m_listenerZone = m_nZone = zone;
        }
        m_nLeaf = leaf;
    }
    m_bMoved = 0;
    unguard;
}

// The value must not be null, as it is dereferenced here. An id not listed returns before the
// driver call.
void cListener::Set_tVect3(int id, const tVect3* value)
{
    guard(cListener::Set_tVect3);
    switch (id) {
    case SNDPROP_FRONT: m_vFront = *value; break;
    case SNDPROP_TOP: m_vTop = *value; break;
    case SNDPROP_POSITION:
        SetPosition(value);
        if (g_pSndManagerImpl) {
            // Tested after SetPosition, so the manager's flag follows the listener's own; the flag
            // is only raised here, while the position is copied each time.
            if (m_bMoved)
                g_pSndManagerImpl->m_listenerMoved = 1;
            g_pSndManagerImpl->m_listenerPos = *value;
        }
        break;
    case SNDPROP_VELOCITY: SetVelocity(value); break;
    default: return;
    }
    if (cSndDrv* driver = Driver())
        driver->SetDV3(id, value);
    unguard;
}

void cListener::Set_float(int id, float value)
{
    guard(cListener::Set_float);
    if (id != SNDPROP_ENVIRONMENT)
        return;
    cSndDrv* driver = Driver();
    // The float carries a zone index, so 3.0 means zone 3. Only the driver's environment changes:
    // m_nZone and the zone's counter and sources stay as they are.
    const cEnvironmentZone* zone = Zone(SaturateToInt32(value));
    if (driver && zone && zone->m_nPreset != -1)
        driver->SetDF(SNDPROP_ENVIRONMENT, float(zone->m_nPreset));
    unguard;
}

void cListener::Get_tVect3(int id, tVect3* out)
{
    switch (id) {
    case SNDPROP_FRONT: *out = m_vFront; break;
    case SNDPROP_TOP: *out = m_vTop; break;
    case SNDPROP_POSITION: *out = m_vPosition; break;
    case SNDPROP_VELOCITY: *out = m_vVelocity; break;
    default: break;
    }
}

void cListener::Reset()
{
    guard(cListener::Reset);
    if (m_nZone != -1)
        if (cEnvironmentZone* zone = Zone(m_nZone))
            zone->Out(1);
    // With both at -1, the next leaf Refresh finds counts as new, so even the zone just left is
    // entered again.
    m_nLeaf = -1;
    m_nZone = -1;
    m_vPosition = tVect3(10000.0f, -10000.0f, -1000000.0f);
    unguard;
}
