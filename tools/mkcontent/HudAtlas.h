#pragma once
// The HUD's atlases "HudSh1" (Tolvar/textures/hudsh1.tga), "HudSh2"
// (Tolvar/textures/hudsh2.tga) and "MenuSh" (Tolvar/textures/menush.tga), and the
// menu widgets' "MenuAtlas" (Tolvar/textures/menu_atlas.tga): every texture
// rectangle the widgets draw is painted in its own flat opaque colour. The rest of
// the HUD atlases is clear; the rest of "MenuSh" and "MenuAtlas" keeps the flat
// grey that the menu items' backgrounds sample. Rectangles that overlap are painted in
// table order, the later on top. Header only, so that the tests that look at
// drawn pixels read the same table.

#include <cstdint>

namespace mkcontent {

constexpr int kHudAtlasSide = 256;
constexpr uint32_t kMenuShBackground = 0xFF808080u;

struct tHudAtlasRect
{
    const char* m_pszAtlas;   // the shader's name
    const char* m_pszName;
    float m_afUV[4];          // u0, v0, u1, v1
    uint32_t m_dwColour;      // ARGB
};

inline constexpr tHudAtlasRect kHudAtlasRects[] = {
    { "HudSh1", "tension frame", { 0.571506f, 0.009246f, 0.994493f, 0.103897f }, 0xFF644682u },
    { "HudSh1", "tension marker", { 0.455831f, 0.559624f, 0.525310f, 0.638498f }, 0xFFA7C99Fu },
    { "HudSh1", "line scale left", { 0.005092f, 0.009154f, 0.153787f, 0.103589f }, 0xFFEA88BCu },
    { "HudSh1", "line scale right", { 0.153567f, 0.009994f, 0.497358f, 0.103373f }, 0xFF6947D9u },
    { "HudSh1", "drag 1", { 0.159652f, 0.116247f, 0.225448f, 0.190389f }, 0xFFACCA32u },
    { "HudSh1", "drag 2", { 0.225495f, 0.116889f, 0.291868f, 0.190932f }, 0xFF2B894Fu },
    { "HudSh1", "drag 3", { 0.292308f, 0.116473f, 0.358681f, 0.191348f }, 0xFF6E486Cu },
    { "HudSh1", "drag 4", { 0.358661f, 0.115783f, 0.424340f, 0.190128f }, 0xFFB1CB89u },
    { "HudSh1", "drag 5", { 0.425509f, 0.116191f, 0.488009f, 0.191131f }, 0xFF308AA6u },
    { "HudSh1", "depth plate", { 0.502025f, 0.106975f, 0.994214f, 0.200701f }, 0xFF7349C3u },
    { "HudSh1", "needle", { 0.450778f, 0.321090f, 0.537051f, 0.417140f }, 0xFFB6CCE0u },
    { "HudSh1", "hook glow", { 0.542422f, 0.769103f, 0.995904f, 0.997231f }, 0xFF358B39u },
    { "HudSh1", "distance left cap", { 0.501917f, 0.009814f, 0.520641f, 0.103530f }, 0xFF784A56u },
    { "HudSh1", "distance middle", { 0.520448f, 0.009814f, 0.549020f, 0.103530f }, 0xFFBBCD73u },
    { "HudSh1", "distance right cap", { 0.550704f, 0.009814f, 0.568488f, 0.103530f }, 0xFF3A8C90u },
    { "HudSh1", "distance ticks", { 0.056643f, 0.626980f, 0.306697f, 0.654443f }, 0xFF7D4BADu },
    { "HudSh1", "angler icon", { 0.361339f, 0.662006f, 0.603628f, 0.728447f }, 0xFFC0CECAu },
    { "HudSh1", "lure icon", { 0.635075f, 0.662006f, 0.794974f, 0.728447f }, 0xFF3F8DE7u },
    { "HudSh1", "compass dial", { 0.000300f, 0.661080f, 0.329931f, 0.994318f }, 0xFF824C40u },
    { "HudSh1", "activity 0", { 0.004622f, 0.415829f, 0.216762f, 0.618714f }, 0xFFC5CF5Du },
    { "HudSh1", "activity 1", { 0.220054f, 0.207955f, 0.423897f, 0.407386f }, 0xFF448E7Au },
    { "HudSh1", "activity 2", { 0.220577f, 0.419617f, 0.430242f, 0.621681f }, 0xFF874D97u },
    { "HudSh1", "activity 3", { 0.009923f, 0.208067f, 0.212449f, 0.406957f }, 0xFFCAD0B4u },
    { "HudSh1", "arrow right", { 0.441337f, 0.442076f, 0.537959f, 0.529048f }, 0xFF498FD1u },
    { "HudSh1", "arrow left", { 0.442042f, 0.223864f, 0.537237f, 0.309659f }, 0xFF8C4E2Au },
    { "HudSh1", "arrow down", { 0.457031f, 0.562500f, 0.523437f, 0.640625f }, 0xFFCFD147u },
    { "HudSh1", "fight frame left", { 0.503906f, 0.011718f, 0.527343f, 0.105468f }, 0xFF4E9064u },
    { "HudSh1", "fight frame middle", { 0.527343f, 0.011718f, 0.542968f, 0.105468f }, 0xFF914F81u },
    { "HudSh1", "fight frame right", { 0.542968f, 0.011718f, 0.570312f, 0.105468f }, 0xFFD4D29Eu },
    { "HudSh1", "text icon 0", { 0.555144f, 0.217257f, 0.772761f, 0.425270f }, 0xFF3C5A9Eu },
    { "HudSh1", "text icon 1", { 0.776462f, 0.217257f, 0.993338f, 0.424499f }, 0xFFA05A28u },
    { "HudSh1", "text icon 2", { 0.777202f, 0.436826f, 0.993338f, 0.644068f }, 0xFF28A05Au },
    { "HudSh1", "text icon 3", { 0.556832f, 0.439554f, 0.771518f, 0.646427f }, 0xFF5A28A0u },
    { "HudSh2", "tension segment 1", { 0.005125f, 0.011833f, 0.998384f, 0.105465f }, 0xFF5391BBu },
    { "HudSh2", "tension segment 2", { 0.136254f, 0.113375f, 0.998686f, 0.207031f }, 0xFF9650D8u },
    { "HudSh2", "tension segment 3", { 0.204901f, 0.214965f, 0.995290f, 0.308588f }, 0xFFD9D331u },
    { "HudSh2", "hook dial", { 0.347785f, 0.644960f, 0.987747f, 0.985727f }, 0xFF58924Eu },
    { "MenuSh", "release bar", { 0.000778f, 0.935199f, 0.298600f, 0.991161f }, 0xFFE03C3Cu },
    { "MenuSh", "lure box corner", { 0.922467f, 0.310361f, 0.941293f, 0.345054f }, 0xFF3CE03Cu },
    { "MenuSh", "lure box edge", { 0.959871f, 0.310361f, 0.967798f, 0.345054f }, 0xFF3C3CE0u },
    { "MenuSh", "lure box side", { 0.922467f, 0.347867f, 0.941293f, 0.359587f }, 0xFFE0E03Cu },
    { "MenuSh", "text box corner", { 0.312418f, 0.009136f, 0.496709f, 0.375415f }, 0xFF5A9E3Cu },
    { "MenuSh", "text box edge", { 0.300570f, 0.009139f, 0.315487f, 0.025592f }, 0xFF9E3C5Au },
    // The buttons' frames and focus bar, the selectors' frame, masks and arrows, the
    // vertical lists' arrows; mirrored mappings are painted by their normal rectangle.
    { "MenuAtlas", "button left cap", { 0.865124f, 0.641239f, 0.899441f, 0.80287f }, 0xFF2060C0u },
    { "MenuAtlas", "button middle", { 0.8994f, 0.641239f, 0.9632f, 0.80287f }, 0xFF3070D0u },
    { "MenuAtlas", "button right cap", { 0.963288f, 0.641239f, 0.997606f, 0.80287f }, 0xFF2060C0u },
    { "MenuAtlas", "button left cap off", { 0.31491f, 0.639903f, 0.357326f, 0.804136f }, 0xFF203040u },
    { "MenuAtlas", "button middle off", { 0.357326f, 0.639903f, 0.456656f, 0.804136f }, 0xFF304050u },
    { "MenuAtlas", "button right cap off", { 0.456656f, 0.639903f, 0.4893f, 0.804136f }, 0xFF203040u },
    { "MenuAtlas", "focus bar", { 0.979275f, 0.241176f, 0.993782f, 0.301961f }, 0xFFE0A020u },
    { "MenuAtlas", "selector focus back", { 0.465251f, 0.505484f, 0.485039f, 0.534735f }, 0xFF102030u },
    { "MenuAtlas", "selector frame middle", { 0.348519f, 0.805616f, 0.388383f, 0.99568f }, 0xFF40A040u },
    { "MenuAtlas", "selector frame left", { 0.307517f, 0.805616f, 0.347381f, 0.99568f }, 0xFF308030u },
    { "MenuAtlas", "selector frame right", { 0.455581f, 0.805616f, 0.495444f, 0.99568f }, 0xFF308030u },
    { "MenuAtlas", "selector mask", { 0.888889f, 0.855513f, 0.915152f, 0.939164f }, 0xFF000000u },
    { "MenuAtlas", "selector arrow", { 0.867138f, 0.0147059f, 0.929329f, 0.0975936f }, 0xFFE0E0E0u },
    { "MenuAtlas", "list arrow", { 0.866431f, 0.110963f, 0.909541f, 0.239305f }, 0xFFD0D0D0u },
    { "MenuAtlas", "rank focus band", { 0.756972f, 0.641434f, 0.768924f, 0.701195f }, 0xFFC03030u },
};

} // namespace mkcontent
