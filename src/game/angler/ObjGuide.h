#pragma once
// The guide on the client's boat: a person with the angler's places and poses
// and a simple rod of its own. It is no real player: it takes no commands and
// raises no world-script event.
// Stand-in until the guide lands: the simple rod and line are two flags.

#include "game/angler/ObjPlayer.h"

class cObjGuide : public cObjPlayer
{
    DECLARE_ENTITY_CLASS()
public:
    bool IsRealPlayer() override { return false; }
    void ClientCommand(const tUserCmd* command) override {}

    void UseSimpleRod() { m_bySimpleRod = 1; }
    void UseSimpleLine() { m_bySimpleLine = 1; }

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    uint8_t m_bySimpleRod = 0;
    uint8_t m_bySimpleLine = 0;
};
