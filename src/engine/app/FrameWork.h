#pragma once
// The framework: brings the engine up in a fixed order (renderer variables,
// window, start-up movies, input, renderer, sound, cursor, base shaders and
// fonts, default camera), tears the base resources down, follows focus and
// activation with the input devices, turns a window close into a quit request
// and counts frames per second.

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/containers/List.h"
#include "engine/render/Camera.h"

class cFont;

class cFrameWork : public cApplication
{
public:
    cFrameWork();
    ~cFrameWork() override;

    void Done() override;
    int OnClose() override;
    int OnActivateApp(int active) override;
    int OnSetFocus() override;
    int OnKillFocus() override;
    int MainLoop() override;

    virtual void InitApp(void* instance, void* prevInstance, const char* commandLine, int showCommand, int windowed);
    virtual void InitSoundManager();
    virtual void RegisterConsole();

    void LoadResources();
    void LoadShaders();
    void ShaderRegisterBegin();
    // 1 when the name is new (and now recorded); names differing in case or slash kind are the same.
    int ShaderRegisterName(const char* name);
    void ShaderRegisterEnd();
    void PlayIntroMovies();
    // Counts one frame; once a second m_fFPS takes the rate since the last measurement.
    void UpdateFPS();

    // Console functions "AppReport", "AppResolution" and "AppWindowed".
    void Report();
    void SetResolution(int width, int height);
    void SetWindowed(int windowed);

    int IsQuitting() const { return m_bQuit; }
    // The main loop ends after the current frame, as when the window is closed.
    void RequestQuit() { m_bQuit = 1; }
    float GetFPS() const { return m_fFPS; }
    cCamera& GetCamera() { return m_Camera; }
    cFont* GetSmallFont() const { return m_pSmallFont; }
    cFont* GetLargeFont() const { return m_pLargeFont; }
    int GetShaderNameCount() const { return m_ShaderNames.GetCount(); }

    // The value of a console variable, or the fallback when there is no such variable.
    static float ConsoleNumber(const char* name, float fallback);

protected:
    cList<char*> m_ShaderNames;
    int32_t m_bQuit;
    cCamera m_Camera;
    cFont* m_pSmallFont;
    cFont* m_pLargeFont;
    float m_fFPS;
};

// The two counters of UpdateFPS: the tick of the last measurement and the frames since.
extern uint32_t g_dwFPSLastTick;
extern int32_t g_nFPSFrames;
