#pragma once
// What the menus ask of the game client, which stands above them: the messages
// their local commands send and the client's keys. The module hands
// the link over at program start; until then (and in a program without it) each
// call does nothing.

#include <cstdint>

struct tMenuClientLink
{
    // The client messages, sent while a game client exists.
    void (*SendAddInLivewell)(const char* species, float weight, uint8_t ask);
    void (*SendGuideOn)(int32_t on);
    // The game menu closed: every key still held acts nowhere until released, and a
    // confirming press counts as offered.
    void (*HoldClientKeys)();
    // The built-in bindings of the key actions again.
    void (*ResetClientKeys)();
};

// The link is copied; null forgets it.
void SetMenuClientLink(const tMenuClientLink* link);
// The link set, each entry null when not given.
const tMenuClientLink& GetMenuClientLink();

// Each runs its link when it is set.
void MenuSendAddInLivewell(const char* species, float weight, uint8_t ask);
void MenuSendGuideOn(int32_t on);
void HoldClientKeys();
void ResetClientKeys();
