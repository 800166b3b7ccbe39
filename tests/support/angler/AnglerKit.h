#pragma once
// A joined local game for the angler's and the boat's tests: the game module's
// callbacks behind the local server, its game server and managers, one map
// with spawn points and the game's world script, and client 0 spawned with its
// boat, angler and guide. The spawned boat's model has the three place tags.

#include <cstdint>
#include <cstring>

#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/ClientRecord.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/module/GameDll.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/host/GameRecord.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/tackle/Reel.h"
#include "support/FxSounds.h"
#include "support/script/ProbeClass.h"
#include "support/server/EngineBinding.h"
#include "support/server/GameServerParts.h"
#include "support/server/GameWorld.h"

namespace test {

class cAnglerKit
{
public:
    cAnglerKit()
    {
        AddWorldScriptClass(m_Classes);
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        g_GameTable = *GetGameExports(nullptr);
        m_Engine.Bind();
        MakeGameManagers();
        ZeroGameState();
        m_World.WriteMap("t1", "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n"
                               "entity(\"world_properties\") property(\"script class name\",\"cScrGameWorld\")\n");
        m_World.ModelSettings().m_TagNames = { "fisher", "driver", "sit" };
        m_World.ModelSettings().m_Tags.resize(3);
    }
    ~cAnglerKit()
    {
        DeleteGameManagers();
    }
    cAnglerKit(const cAnglerKit&) = delete;
    cAnglerKit& operator=(const cAnglerKit&) = delete;

    // Starts the map; client 0 joins with its boat, angler and guide.
    void SpawnPlayer()
    {
        m_World.Start("t1");
        cGameWorld::Server().Listen();
    }
    static cObjPlayer* Angler() { return static_cast<cObjPlayer*>(g_pGameServer->GetClientEnt(0, 0)); }
    static cObjBaseBoat* Boat() { return static_cast<cObjBaseBoat*>(g_pGameServer->GetClientEnt(0, 1)); }
    static cObjGuide* Guide() { return static_cast<cObjGuide*>(g_pGameServer->GetClientEnt(0, 2)); }
    // The rod's line as long as the length, with the angler's lure on it that far from the
    // rod tip along +z. The length holds until the line's next update measures it again.
    static void SetLine(cObjFishingRod* rod, float length, float throwDist)
    {
        rod->SetLure(Angler()->GetPlayerBait());
        rod->m_pReel->m_fLineLen = length;
        rod->m_pLure->m_vPos = VecSum(rod->GetTipPos(), tVect3(0.0f, 0.0f, throwDist));
    }
    // Client 0's game-data record.
    static int32_t* Record() { return GameRecord(cGameWorld::Server().GetClientData(0)); }
    // A command to client 0's entity through the game module, as the server hands it.
    static void MOD_SvClientCommand(cObjEntity* entity, uint32_t buttons, float forward = 0.0f, float steer = 0.0f)
    {
        tUserCmd command = {};
        command.m_anWords[3] = int32_t(buttons);
        memcpy(&command.m_anWords[7], &forward, sizeof(forward));
        memcpy(&command.m_anWords[8], &steer, sizeof(steer));
        g_GameTable.MOD_SvClientCommand(entity, &command);
    }

    cEngineBinding m_Engine;
    // Ahead of the world, so that the entities' sounds outlive their release.
    cFxSoundsScope m_Sounds;
    cScriptClassesAside m_Classes;
    cGameWorld m_World;
};

// A model lent to the angler for a test; its own comes back at the end. An owned
// model takes the angler as its owner, so that its parts make their machines.
struct tLendModel
{
    tLendModel(cObjPlayer* angler, cModel* model, bool owned = false) : m_pAngler(angler), m_pOwn(angler->m_pModel)
    {
        if (owned)
            model->SetOwner(angler);
        angler->m_pModel = model;
    }
    ~tLendModel() { m_pAngler->m_pModel = m_pOwn; }
    tLendModel(const tLendModel&) = delete;
    tLendModel& operator=(const tLendModel&) = delete;

    cObjPlayer* m_pAngler;
    cModel* m_pOwn;
};

} // namespace test
