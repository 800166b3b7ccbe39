/*
 * Stands in for the interface module's collaborators, so that a test can compare the order and
 * arguments of calls as plain strings. An override writes one line through NoteCall, led by a
 * short word for its object, such as "menu" or "hud". Some overrides stop there and the base's
 * work does not happen; the menu's open, close and push calls and the flare's CameraInWater go on
 * to the base class. Methods not overridden here run as the base has them and leave no line.
 */
#pragma once
// Recording doubles of the interface module's managers, widgets and effects: each
// notes what it is asked into one shared list of calls, in order, and a shader
// script whose level functions note their arguments there too.

#include <string>
#include <vector>

#include "engine/lua/LuaApi.h"
#include "engine/shader/ShaderManager.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/hud/PostEffects.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/SceneManager.h"

namespace test {

// The list outlives a test: lines from an earlier one stay until the caller clears it through this
// reference.
inline std::vector<std::string>& InterfaceCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

inline void NoteCall(const std::string& call)
{
    InterfaceCalls().push_back(call);
}

// Init, Release, Update and Draw do nothing but note, while the page calls also change the base's
// state. Each line is written before the base runs, so whatever the base call notes in turn
// follows it.
class cRecordingMenuManager : public cMenuManager
{
public:
    void Init() override { NoteCall("menu Init"); }
    void Release() override { NoteCall("menu Release"); }
    // std::to_string writes six decimals: a frame time of 0.5 is noted as "menu Update 0.500000".
    void Update(float frameTime) override { NoteCall("menu Update " + std::to_string(frameTime)); }
    void Draw() override { NoteCall("menu Draw"); }
    void OpenMainMenu(const char* script) override
    {
        // The script must not be null, since it is appended to a std::string; the same holds for
        // the page in PushMenu.
        NoteCall(std::string("menu OpenMainMenu ") + script);
        cMenuManager::OpenMainMenu(script);
    }
    void CloseMainMenu() override
    {
        NoteCall("menu CloseMainMenu");
        cMenuManager::CloseMainMenu();
    }
    void OpenGameMenu() override
    {
        NoteCall("menu OpenGameMenu");
        cMenuManager::OpenGameMenu();
    }
    void CloseGameMenu() override
    {
        NoteCall("menu CloseGameMenu");
        cMenuManager::CloseGameMenu();
    }
    void PushMenu(const char* page) override
    {
        NoteCall(std::string("menu PushMenu ") + page);
        cMenuManager::PushMenu(page);
    }
};

class cRecordingSceneManager : public cSceneManager
{
public:
    void Init() override { NoteCall("scene Init"); }
    void Release() override { NoteCall("scene Release"); }
    void Update(float frameTime) override { NoteCall("scene Update " + std::to_string(frameTime)); }
    void Draw() override { NoteCall("scene Draw"); }
    void OpenMainMenu() override { NoteCall("scene OpenMainMenu"); }
    void CloseMainMenu() override { NoteCall("scene CloseMainMenu"); }
    // Leaves no line in the calls; the last name is kept in m_FocusObject instead, with null
    // stored as empty.
    void SelectFocusObject(const char* name) override { m_FocusObject = name ? name : ""; }

    std::string m_FocusObject;
};

class cRecordingHudManager : public cHudManager
{
public:
    void Update(const tClientData&, float frameTime) override { NoteCall("hud Update " + std::to_string(frameTime)); }
    void Draw() override { NoteCall("hud Draw"); }
};

class cRecordingHudText : public cHudText
{
public:
    void Update(float frameTime) override { NoteCall("text Update " + std::to_string(frameTime)); }
    void Draw() override { NoteCall("text Draw"); }
};

class cRecordingLensFlare : public cLensFlare
{
public:
    using cLensFlare::Draw;
    void CameraInWater(int above) override
    {
        NoteCall("flare CameraInWater " + std::to_string(above));
        cLensFlare::CameraInWater(above);
    }
    void Update(float frameTime) override { NoteCall("flare Update " + std::to_string(frameTime)); }
    void Draw(int pass) override { NoteCall("flare Draw " + std::to_string(pass)); }
};

class cRecordingTimeController : public cObjTimeController
{
public:
    void DrawLast() override { NoteCall("time DrawLast"); }
};

class cRecordingAiManager : public cAiManager
{
public:
    void Draw() override { NoteCall("ai Draw"); }
};

class cRecordingMaterialMap : public cMaterialMap
{
public:
    // The line begins with "typemap", not with the class's name.
    void Draw() override { NoteCall("typemap Draw"); }
};

// Gives the shader manager's script the four level functions, which note
// "<function> <argument>" into the calls.
inline void AddLevelFunctions(cShaderManager& shaders)
{
    // The lambda captures nothing, so it converts to a plain Lua C function; returning 0 tells Lua
    // that it leaves no results.
    lua_register(shaders.GetScriptState(), "NoteCall", [](lua_State* L) {
        NoteCall(lua_tostring(L, 1));
        return 0;
    });
    // SetLevelName('lake') notes "SetLevelName lake". A nil argument fails at the concatenation,
    // before anything is noted.
    lua_dostring(shaders.GetScriptState(),
                 "function SetLevelName(n) NoteCall('SetLevelName ' .. n) end\n"
                 "function SetWeatherType(n) NoteCall('SetWeatherType ' .. n) end\n"
                 "function SetTimeType(n) NoteCall('SetTimeType ' .. n) end\n"
                 "function SetAdvancedSky(n) NoteCall('SetAdvancedSky ' .. n) end\n");
}

} // namespace test
