/*
 * Keeps one debug font, built when first asked for and shared by its callers, and two cheat flags
 * bound to console variables. InitCommonDll registers DoneCommonDll as a shutdown record, and that
 * function lets go of the font and of a script camera still held.
 */
#include "common/CommonDll.h"

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/Font.h"

int32_t noClip = 0;
int32_t godMode = 0;

namespace {

cFont* s_pDebugFont = nullptr;
constexpr float kDebugFontScale = 0.65f;

} // namespace

namespace CommonDll {

void DoneCommonDll()
{
    guard(CommonDll::DoneCommonDll);
    if (s_pDebugFont) {
        DeleteHelper(s_pDebugFont);
        delete s_pDebugFont;
    }
    s_pDebugFont = nullptr;
    // A script camera still held at the end: the engine that viewed through it is gone.
    if (cObjEntity* camera = cObjScriptedEntity::m_pCameraEntity) {
        // Cleared before the release, so code that runs during it no longer finds the camera
        // through the static pointer.
        cObjScriptedEntity::m_pCameraEntity = nullptr;
        camera->InternalRelease();
    }
    Printf(CH_SYSTEM, "DoneCommonDll Ok\n");
    unguard;
}

void InitCommonDll()
{
    guard(CommonDll::InitCommonDll);
    // Static, so the record's address stays valid after this function returns.
    static tShutdownRecord record = { DoneCommonDll, "DoneCommonDll", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    s_pDebugFont = nullptr;
    Printf(CH_SYSTEM, "InitCommonDll Ok\n");
    unguard;
}

void AddConsoleVars(const tEngineExports* engine)
{
    guard(CommonDll::AddConsoleVars);
    if (!g_pConsole)
        return;
    g_pConsole->AddVar(SLOT_CHEAT, "noClip", CVAR_INT, "0", &noClip, "0", "1");
    g_pConsole->AddVar(SLOT_CHEAT, "godMode", CVAR_INT, "0", &godMode, "0", "1");
    unguard;
}

} // namespace CommonDll

cFont* GetDebugFont()
{
    guard(GetDebugFont);
    if (!s_pDebugFont) {
        s_pDebugFont = new cFont;
        NewHelper(s_pDebugFont);
        if (!s_pDebugFont->Load("Fonts/fontlarge.fnt")) {
            DeleteHelper(s_pDebugFont);
            delete s_pDebugFont;
            s_pDebugFont = nullptr;
        }
    }
    // Set on each call because the font is shared: a scale changed by one caller does not carry
    // over to the next.
    if (s_pDebugFont) {
        s_pDebugFont->m_fScaleX = kDebugFontScale;
        s_pDebugFont->m_fScaleY = kDebugFontScale;
    }
    return s_pDebugFont;
    unguard;
}
