/*
 * Keeps a copied table of client callbacks and forwards the menus' requests through it. The table
 * starts zeroed and each forwarder tests its own entry, so a partly filled link works as well.
 */
#include "game/module/menu/MenuClientLink.h"

namespace {

tMenuClientLink s_Link{};

} // namespace

void SetMenuClientLink(const tMenuClientLink* link)
{
    s_Link = link ? *link : tMenuClientLink{};
}

const tMenuClientLink& GetMenuClientLink()
{
    return s_Link;
}

void MenuSendAddInLivewell(const char* species, float weight, uint8_t ask)
{
    if (s_Link.SendAddInLivewell)
        s_Link.SendAddInLivewell(species, weight, ask);
}

void MenuSendGuideOn(int32_t on)
{
    if (s_Link.SendGuideOn)
        s_Link.SendGuideOn(on);
}

void HoldClientKeys()
{
    if (s_Link.HoldClientKeys)
        s_Link.HoldClientKeys();
}

void ResetClientKeys()
{
    if (s_Link.ResetClientKeys)
        s_Link.ResetClientKeys();
}
