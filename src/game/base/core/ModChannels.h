#pragma once
// The game module's log channels, beside the engine's.

enum eModDebugChannel : int
{
    CH_MOD_HUD = 100,
    CH_MOD_OBJECTS = 101,
    CH_MOD_GAME = 102,
    CH_MOD_MANAGERS = 103,
    CH_MOD_AI = 104,
    CH_MOD_MENU = 105,
    CH_MOD_FX = 106,
};

// Registers the seven channels with all outputs; again at a later start-up is harmless.
void OpenModDebugChannels();
