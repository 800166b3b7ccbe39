#pragma once
// Force-feedback scripts: forces described in a Lua state of the input system's own
// as lists of components (timing, constant or ramp magnitude, direction, axes,
// envelope), and the named forces a game plays on its controllers.
//
// - A component at time t of its force: u = (t - start) / duration; a negative
//   duration is active from its start on with u = 0, else it is active only for
//   0 <= u <= 1. Its magnitude is magnitude0, or for a ramp magnitude0 +
//   (magnitude1 - magnitude0) u; its vector (cos, sin of the direction) times that,
//   each part truncated; output 1 and 2 are the parts the two axes name.
// - A force's length is the latest end of its components, -1 once one never ends.
// - A script file holds functions, one a named force: its first play runs the
//   function once, which describes the force, and the force is kept under its name.
// - The script functions after the state is gone, or before a force or component
//   exists, do nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

enum eForceType : int
{
    FORCE_CONSTANT = 0,
    FORCE_RAMP = 1,
};

struct cFFComponent
{
    float m_fDuration = 1.0f;  // seconds; negative: never ends
    float m_fStart = 0.0f;     // seconds from the force's start
    int m_nType = FORCE_CONSTANT;
    int m_nSpare = 0;
    int m_nAxis1 = 0;          // 0 the x part, 1 the y part, else nothing
    int m_nAxis2 = 1;
    float m_fDirection = 0.0f; // degrees
    float m_afEnvelope[4] = { 100.0f, 100.0f, 0.0f, 1.0f };
    float m_fMagnitude0 = 100.0f;
    float m_fMagnitude1 = 100.0f;

    // The two outputs at t seconds from the force's start; 0 and 0 while inactive.
    void Sample(float t, int* out1, int* out2) const;
};

struct cFFEffect
{
    std::vector<std::unique_ptr<cFFComponent>> m_Components;
    float m_fLength = 0.0f;  // seconds; -1: until stopped

    // The outputs summed over the components.
    void Sample(float t, int* out1, int* out2) const;
};

class cForceScripts
{
public:
    static constexpr int kLuaStack = 128;

    cForceScripts() = default;
    ~cForceScripts();
    cForceScripts(const cForceScripts&) = delete;
    cForceScripts& operator=(const cForceScripts&) = delete;

    // Opens the state with the script functions and constants.
    void InitScript();
    // Closes the state and deletes every force.
    void Done();
    // Runs a script text (name for its messages); 0 when it fails.
    int RunText(const char* text, size_t size, const char* name);
    // Runs a file of the file manager; 0 with a line when it cannot be read or run.
    int LoadFile(const char* file);
    // The force of the name, described on its first call; null for no such function.
    const cFFEffect* GetNamedForce(const char* name);
    // The named forces go; the state stays.
    void ForgetNamedForces();

    lua_State* GetState() const { return m_pLua; }
    const std::vector<std::unique_ptr<cFFEffect>>& GetForces() const { return m_Forces; }
    cFFEffect* CurrentForce() const;
    // The last component of the current force, or null.
    cFFComponent* CurrentComponent() const;

    void NewForce();
    void AddComponent();
    void EndComponent();

private:
    lua_State* m_pLua = nullptr;
    std::vector<std::unique_ptr<cFFEffect>> m_Forces;
    int m_nCurForce = -1;
    std::map<std::string, int> m_Named;  // force index by function name
};
