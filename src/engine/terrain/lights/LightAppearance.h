#pragma once
// The appearance styles of switchable lights: on and off patterns read at a
// speed, once or repeating, defined by calls in the Lua state "LightEngine".
//  - Styles are numbered in definition order, at most 31; a script reload
//    numbers from 0 again and keeps what it does not set.
//  - A negative elapsed time or speed reads the pattern's first character.

#include <cstdint>
#include <memory>
#include <string>

struct lua_State;

enum eAppearanceType : int32_t
{
    APPEARANCE_NORMAL = 0,   // the pattern plays once and holds its last state
    APPEARANCE_REPEAT = 1,
};

class cLightAppearance
{
public:
    static constexpr int MAX_STYLES = 31;
    static constexpr int SLOTS = 32;

    struct tStyle
    {
        std::string m_Name;
        int32_t m_nType = APPEARANCE_NORMAL;
        std::unique_ptr<char[]> m_pSwitch;   // "1" on, any other character off
        float m_fSwitchSpeed = 0.0f;         // characters per unit of light-engine time
        int32_t m_nSwitchLength = 0;
        std::unique_ptr<float[]> m_pColors;  // red, green, blue per key
        float m_fColorSpeed = 0.0f;
        int32_t m_nColors = 0;
    };

    cLightAppearance();
    virtual ~cLightAppearance();
    cLightAppearance(const cLightAppearance&) = delete;
    cLightAppearance& operator=(const cLightAppearance&) = delete;

    // Runs the script file; 0 when the file cannot be read. A failing script raises an error.
    int LoadScript(const char* fileName);
    // Runs the text; a failing run raises an error on LIGHTENGINE naming the text.
    void LoadBuffer(const char* text);
    // The kind: 2 with colour keys, 1 when the pattern switches, else 0. The caller keeps the index in range.
    int GetStyle(int style) const;
    // The combined kind of two styles.
    int GetStyle(int a, int b) const;
    // The on flag of the style at time from its start; colour and start stay as given.
    void UpdateParams(int style, float time, float* startTime, float* colour, int32_t* on) const;

    int GetCount() const { return m_nCount; }
    const tStyle& Style(int index) const { return m_aStyles[index]; }
    lua_State* GetState() const { return m_pState; }

    // The built-in styles, one call per line.
    static const char* BuiltinScript();

    int32_t m_nCount = 0;
    lua_State* m_pState = nullptr;
    tStyle m_aStyles[SLOTS];
    int32_t m_nCurrent = -1;
};
