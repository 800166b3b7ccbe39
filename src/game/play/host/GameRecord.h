#pragma once
// The client's game-data record: the words the client's entity fills each tick
// for the HUD. It lies in the module's free words of the client data block,
// clear of the words the server keeps there (mode, player and view entity).

#include <cstdint>

struct tClientData;

enum eGameRecordWord : int
{
    REC_COMPASS_HIDDEN = 0,
    REC_STATE_FLAGS,
    REC_LINE_LENGTH,
    REC_LINE_TENSION,
    REC_DRAG,
    REC_WIND_ANGLE,
    REC_WIND_STRENGTH,
    REC_HEADING,
    REC_ACTION_STATE,
    REC_CHOSEN_CAST,
    REC_HOOK_WINDOW,
    REC_LURE_DISTANCE,
    REC_LURE_DEPTH,
    REC_SPARE_13,
    REC_SPARE_14,
    REC_HAND_LIFT,
    REC_WORD_COUNT
};

// The record of the client, or null without a client data block.
int32_t* GameRecord(int client);
int32_t* GameRecord(tClientData* data);
// A float as a record integer: INT_MIN for NaN and values outside the integer range.
int32_t RecordInt(float value);
