#pragma once
// The HUD's atlases "HudSh1" (Tolvar/textures/hudsh1.tga), "HudSh2"
// (Tolvar/textures/hudsh2.tga) and "MenuSh" (Tolvar/textures/menush.tga), and the
// menu widgets' "MenuAtlas" (Tolvar/textures/menu_atlas.tga): the texture rectangles
// the widgets draw, each with the base colour its art is painted from (HudArt.h).
// The rest of the HUD atlases is clear; the rest of "MenuSh" and "MenuAtlas" is the
// dark translucent panel that the menu items' backgrounds sample. Rectangles that
// overlap are painted in table order, the later on top. Header only, so that the
// tests that look at drawn pixels read the same table.

#include <cstdint>

#include "interface/hud/HudItem.h"

namespace mkcontent {

constexpr int kHudAtlasSide = 512;
constexpr uint32_t kMenuShBackground = 0xD0142030u;
// The labels and numbers painted on the plates, the cream the HUD prints its texts on them in.
constexpr uint32_t kHudLabelColour = 0xFF000000u | cHudItem::kLabelRgb;

struct tHudAtlasRect
{
    const char* m_pszAtlas;   // the shader's name
    const char* m_pszName;
    float m_afUV[4];          // u0, v0, u1, v1
    uint32_t m_dwColour;      // ARGB, the art's base colour
};

inline constexpr tHudAtlasRect kHudAtlasRects[] = {
    { "HudSh1", "tension frame", { 0.571506f, 0.009246f, 0.994493f, 0.103897f }, 0xFF2A3440u },
    { "HudSh1", "tension marker", { 0.455831f, 0.559624f, 0.525310f, 0.638498f }, 0xFFF2E6B8u },
    { "HudSh1", "line scale left", { 0.005092f, 0.009154f, 0.153787f, 0.103589f }, 0xFF2A3440u },
    { "HudSh1", "line scale right", { 0.153567f, 0.009994f, 0.497358f, 0.103373f }, 0xFF2A3440u },
    { "HudSh1", "drag 1", { 0.159652f, 0.116247f, 0.225448f, 0.190389f }, 0xFF3FA34Du },
    { "HudSh1", "drag 2", { 0.225495f, 0.116889f, 0.291868f, 0.190932f }, 0xFF8DB83Au },
    { "HudSh1", "drag 3", { 0.292308f, 0.116473f, 0.358681f, 0.191348f }, 0xFFD8C23Au },
    { "HudSh1", "drag 4", { 0.358661f, 0.115783f, 0.424340f, 0.190128f }, 0xFFE08A2Eu },
    { "HudSh1", "drag 5", { 0.425509f, 0.116191f, 0.488009f, 0.191131f }, 0xFFD8452Eu },
    { "HudSh1", "depth plate", { 0.502025f, 0.106975f, 0.994214f, 0.200701f }, 0xFF1F4E5Fu },
    { "HudSh1", "needle", { 0.450778f, 0.321090f, 0.537051f, 0.417140f }, 0xFFE04030u },
    { "HudSh1", "hook glow", { 0.542422f, 0.769103f, 0.995904f, 0.997231f }, 0xFFFFE070u },
    { "HudSh1", "distance left cap", { 0.501917f, 0.009814f, 0.520641f, 0.103530f }, 0xFF2A3440u },
    { "HudSh1", "distance middle", { 0.520448f, 0.009814f, 0.549020f, 0.103530f }, 0xFF2A3440u },
    { "HudSh1", "distance right cap", { 0.550704f, 0.009814f, 0.568488f, 0.103530f }, 0xFF2A3440u },
    { "HudSh1", "distance ticks", { 0.056643f, 0.626980f, 0.306697f, 0.654443f }, 0xFFF2E6B8u },
    { "HudSh1", "angler icon", { 0.361339f, 0.662006f, 0.603628f, 0.728447f }, 0xFF8FB0C8u },
    { "HudSh1", "lure icon", { 0.635075f, 0.662006f, 0.794974f, 0.728447f }, 0xFFE0A040u },
    { "HudSh1", "compass dial", { 0.000300f, 0.661080f, 0.329931f, 0.994318f }, 0xFF24384Au },
    { "HudSh1", "activity 0", { 0.004622f, 0.415829f, 0.216762f, 0.618714f }, 0xFF6D8094u },
    { "HudSh1", "activity 1", { 0.220054f, 0.207955f, 0.423897f, 0.407386f }, 0xFF5F9EA8u },
    { "HudSh1", "activity 2", { 0.220577f, 0.419617f, 0.430242f, 0.621681f }, 0xFF7FBF5Au },
    { "HudSh1", "activity 3", { 0.009923f, 0.208067f, 0.212449f, 0.406957f }, 0xFFE0913Au },
    { "HudSh1", "arrow right", { 0.441337f, 0.442076f, 0.537959f, 0.529048f }, 0xFFF0D060u },
    { "HudSh1", "arrow left", { 0.442042f, 0.223864f, 0.537237f, 0.309659f }, 0xFFF0D060u },
    { "HudSh1", "arrow down", { 0.457031f, 0.562500f, 0.523437f, 0.640625f }, 0xFFF0D060u },
    { "HudSh1", "fight frame left", { 0.503906f, 0.011718f, 0.527343f, 0.105468f }, 0xFF3A4654u },
    { "HudSh1", "fight frame middle", { 0.527343f, 0.011718f, 0.542968f, 0.105468f }, 0xFF3A4654u },
    { "HudSh1", "fight frame right", { 0.542968f, 0.011718f, 0.570312f, 0.105468f }, 0xFF3A4654u },
    { "HudSh1", "text icon 0", { 0.555144f, 0.217257f, 0.772761f, 0.425270f }, 0xFF3C5A9Eu },
    { "HudSh1", "text icon 1", { 0.776462f, 0.217257f, 0.993338f, 0.424499f }, 0xFFA05A28u },
    { "HudSh1", "text icon 2", { 0.777202f, 0.436826f, 0.993338f, 0.644068f }, 0xFF28A05Au },
    { "HudSh1", "text icon 3", { 0.556832f, 0.439554f, 0.771518f, 0.646427f }, 0xFF5A28A0u },
    { "HudSh2", "tension segment 1", { 0.005125f, 0.011833f, 0.998384f, 0.105465f }, 0xFF40B040u },
    { "HudSh2", "tension segment 2", { 0.136254f, 0.113375f, 0.998686f, 0.207031f }, 0xFF40B040u },
    { "HudSh2", "tension segment 3", { 0.204901f, 0.214965f, 0.995290f, 0.308588f }, 0xFF40B040u },
    // The HUD's text boxes, of the same extents as the help pad's frame pieces in "MenuSh".
    { "HudSh2", "message corner", { 0.01f, 0.33f, 0.194291f, 0.696279f }, 0xFF000000u },
    { "HudSh2", "message edge", { 0.21f, 0.33f, 0.224917f, 0.346453f }, 0xFF6A8AA8u },
    { "HudSh2", "hook dial", { 0.347785f, 0.644960f, 0.987747f, 0.985727f }, 0xFF24384Au },
    { "MenuSh", "release bar", { 0.000778f, 0.935199f, 0.298600f, 0.991161f }, 0xFF2E7D4Fu },
    { "MenuSh", "lure box corner", { 0.922467f, 0.310361f, 0.941293f, 0.345054f }, 0xFFA07840u },
    { "MenuSh", "lure box edge", { 0.959871f, 0.310361f, 0.967798f, 0.345054f }, 0xFFA07840u },
    { "MenuSh", "lure box side", { 0.922467f, 0.347867f, 0.941293f, 0.359587f }, 0xFFA07840u },
    { "MenuSh", "text box corner", { 0.312418f, 0.009136f, 0.496709f, 0.375415f }, 0xFF202060u },
    { "MenuSh", "text box edge", { 0.300570f, 0.009139f, 0.315487f, 0.025592f }, 0xFF202060u },
    // The buttons' frames and focus bar, the selectors' frame, masks and arrows, the
    // vertical lists' arrows; mirrored mappings are painted by their normal rectangle.
    { "MenuAtlas", "button left cap", { 0.865124f, 0.641239f, 0.899441f, 0.80287f }, 0xFF163C72u },
    { "MenuAtlas", "button middle", { 0.8994f, 0.641239f, 0.9632f, 0.80287f }, 0xFF163C72u },
    { "MenuAtlas", "button right cap", { 0.963288f, 0.641239f, 0.997606f, 0.80287f }, 0xFF163C72u },
    { "MenuAtlas", "button left cap off", { 0.31491f, 0.639903f, 0.357326f, 0.804136f }, 0xFF18222Eu },
    { "MenuAtlas", "button middle off", { 0.357326f, 0.639903f, 0.456656f, 0.804136f }, 0xFF18222Eu },
    { "MenuAtlas", "button right cap off", { 0.456656f, 0.639903f, 0.4893f, 0.804136f }, 0xFF18222Eu },
    { "MenuAtlas", "focus bar", { 0.979275f, 0.241176f, 0.993782f, 0.301961f }, 0xFFE0A020u },
    { "MenuAtlas", "selector focus back", { 0.465251f, 0.505484f, 0.485039f, 0.534735f }, 0xFF102030u },
    { "MenuAtlas", "selector frame middle", { 0.348519f, 0.805616f, 0.388383f, 0.99568f }, 0xFF3A5068u },
    { "MenuAtlas", "selector frame left", { 0.307517f, 0.805616f, 0.347381f, 0.99568f }, 0xFF3A5068u },
    { "MenuAtlas", "selector frame right", { 0.455581f, 0.805616f, 0.495444f, 0.99568f }, 0xFF3A5068u },
    { "MenuAtlas", "selector mask", { 0.888889f, 0.855513f, 0.915152f, 0.939164f }, 0xFF000000u },
    { "MenuAtlas", "selector arrow", { 0.867138f, 0.0147059f, 0.929329f, 0.0975936f }, 0xFFE0E0E0u },
    { "MenuAtlas", "list arrow", { 0.866431f, 0.110963f, 0.909541f, 0.239305f }, 0xFFD0D0D0u },
    { "MenuAtlas", "rank focus band", { 0.756972f, 0.641434f, 0.768924f, 0.701195f }, 0xFFC03030u },
};

} // namespace mkcontent
