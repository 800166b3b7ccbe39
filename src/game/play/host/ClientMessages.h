#pragma once
// The game messages an actor sends to a client. The game module's server writes
// them and offers them (Offered<cClientMessages>) from its start to its end; the
// bytes are the server's.

#include <cstdint>

#include "game/base/core/Offered.h"

class cObjEntity;

class cClientMessages
{
public:
    virtual ~cClientMessages() = default;
    // Texts are clipped to their limits.
    virtual void SvSendHUDMessage(int client, const char* text, int position, float time, int icon, int flags) = 0;
    virtual void SvSendLureInWater(int client, uint8_t inWater) = 0;
    virtual void SvSendFishBite(int client, int32_t bite) = 0;
    // Before sending, the view goes to the angler and the camera manager's catch flag rises.
    virtual void SvSendCatchInHand(int client, int32_t on) = 0;
    virtual void SvSendAskCutLine(int client) = 0;
    virtual void SvSendLoseItem(int client, int32_t item) = 0;
    virtual void SvSendFishAttack(int client, cObjEntity* fish) = 0;
    virtual void SvSendFishFight(int client, uint8_t fighting) = 0;
    virtual void SvSendFishJump(int client, uint8_t jumping) = 0;
    virtual void SvSendFishTask(int client, int32_t task) = 0;
    virtual void SvSendFishCatch(int client, cObjEntity* fish) = 0;
    // A line of the guide message of that name with the text, voiced to client 0 for
    // time seconds; false, nothing sent, when the message has no line.
    virtual bool SvSendGuideLine(const char* text, const char* name, int32_t time) = 0;
};

// Offered<cClientMessages>(): null while nothing offers it.
inline cClientMessages* ClientMessages()
{
    return Offered<cClientMessages>();
}
