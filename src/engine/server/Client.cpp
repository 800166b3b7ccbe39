/*
 * Stores a changed config string in the server's table, applies it to the view if it is the fog
 * string, then tells the game module, which by then finds the new text in the table.
 */
#include "engine/server/Client.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/server/ServerHost.h"

namespace {

// Without fog the level is seen this far.
constexpr float FAR_WITHOUT_FOG = 500.0f;
// A fog without an end of its own ends here.
constexpr float DEFAULT_FOG_END = 300.0f;

} // namespace

void cClient::ProcessConfigString(int index, const char* text)
{
    guard(cClient::ProcessConfigString);
    char*& entry = m_ppConfigStrings[index];
    // Only equal, non-empty texts count as no change; an empty text set over an empty one is
    // stored and announced again.
    if (entry && entry[0] && text && text[0] && strcmp(entry, text) == 0)
        return;
    if (entry)
        cDebugSystem::SafeFree(entry);
    entry = sstrdup(text);
    if (index == CONFIG_FOG)
        ApplyFog(text);
    if (g_GameTable.MOD_ClConfigStringChanged)
        g_GameTable.MOD_ClConfigStringChanged(index, text);
    unguard;
}

void cClient::ApplyFog(const char* text)
{
    guard(cClient::ApplyFog);
    // Fields that sscanf does not reach keep these zeros, so a null or unreadable text turns the
    // fog off.
    int on = 0;
    int colour = 0;
    float start = 0.0f;
    float end = 0.0f;
    if (text)
        sscanf(text, "%d %d %f %f", &on, &colour, &start, &end);
    if (end < 0.0f)
        end = DEFAULT_FOG_END;
    // Tested after the end is settled: start 400 with end -1 becomes end 300, then start 150.
    if (start > end)
        start = end * 0.5f;
    if (cRenderCamera* camera = ServerViewCamera())
        camera->SetZ(camera->m_fZNear, on ? end : FAR_WITHOUT_FOG, camera->m_fCullNear, camera->m_fCullFar);
    if (!g_pRender)
        return;
    if (on)
        g_pRender->EnableFog(colour, start, end);
    else
        g_pRender->DisableFog();
    unguard;
}
