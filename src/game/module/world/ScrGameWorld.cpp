/*
 * Gives the level's world script its native functions: ScrExport ties script names to methods,
 * many of which pass straight on to g_pGameServer, which must be set before a script calls them.
 * The tutorial and fish queries instead look up client 0's angler, boat and guide through the
 * gameworld helpers on each call and return a fixed value when one is missing. InitTutorial has to
 * run first in a tutorial, because RespawnBoat, GetBoatAngle and GetBoatDist rely on the trigger
 * and start pose it stores. SetTutorialLevel then sets the level and type that RespawnBoat reads.
 * PlayMessage stands outside the class and remembers the last message and line in two file
 * variables, so that a repeat can move on.
 */
#include "game/module/world/ScrGameWorld.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/Orientation.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/EntityCamera.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/GameWorldEntities.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/fish/tasks/AiTaskMod.h"
#include "game/play/tackle/ObjFishingRod.h"

IMPLEMENT_SCRIPT_CLASS(cScrGameWorld, "cScrGameWorld", &cScrBaseGameClass::s_Replicator)

int32_t g_bSoundsPaused = 0;

namespace {

constexpr float kRadToDeg = 57.295776f;
constexpr float kDegToRad = 0.017453292f;
// The player is always the server's first client.
constexpr int kLocalClient = 0;

// ScrExport hands these to the scripts as plain integers. Where a C++ constant of the same name
// exists, such as TUT_LEVEL_STICK in SetTutorialLevel, the two values must stay equal or scripts
// and code will mean different things.
const struct { const char* name; int32_t value; } kConstants[] = {
    { "PLAYER_FISHING", 0 },           { "PLAYER_DRIVING", 1 },          { "PLAYER_SITTING", 2 },
    { "TUT_LEVEL_1", 0 },              { "TUT_LEVEL_2", 1 },             { "TUT_LEVEL_3", 2 },
    { "TUT_LEVEL_4", 3 },              { "TUT_LEVEL_5", 4 },             { "END_TUTORIAL", 5 },
    { "TUT_LEVEL_STICK", 10 },         { "TUT_LEVEL_TENSION", 11 },      { "TUT_TYPE_DEMO", 0 },
    { "TUT_TYPE_EXEC", 1 },            { "TUT_TYPE_WAIT", 2 },           { "HUD_TEXT_POSITION_CENTER", 0 },
    { "HUD_TEXT_POSITION_LCORNER", 2 }, { "HUD_TEXT_POSITION_RCORNER", 1 }, { "HUD_TEXT_ICON_GUIDE", 4 },
    { "HUD_TEXT_ICON_NONE", 5 },       { "HUD_TEXT_OPTION_VOICE", 512 }, { "HUD_TEXT_ICON_OLD_STYLE_TEXT", -1 },
    { "HUD_TEXT_OPTION_NO_OPTION", 0 }, { "FISH_FIGHT_UP", 0 },          { "FISH_FIGHT_RIGHT", 1 },
    { "FISH_FIGHT_DOWN", 2 },          { "FISH_FIGHT_LEFT", 3 },
};

// The guide message played last and its line, for the whole run.
const cList<tGuideLine>* s_pLastMessage = nullptr;
// Only has meaning together with s_pLastMessage: PlayMessage sets both at once and asks for the
// next line only when the message is the same.
int s_nLastLine = 0;

// Null when the entity or its model is missing, in which case RespawnBoat skips rewinding the
// animation.
cModelPart* DriveBoatPart(cObjEntity* entity)
{
    return entity && entity->m_pModel ? entity->m_pModel->GetPart(0) : nullptr;
}

// The random line, or after the line played last of the same message the next one.
int ChooseLine(const cList<tGuideLine>* lines, bool next)
{
    return ChooseGuideLine(*lines, next, s_nLastLine);
}

} // namespace

namespace gameworld {

// The cast turns an entity of another class into null, so callers of this and the two lookups
// below have a single case to test.
cObjPlayer* Angler()
{
    return g_pGameServer ? dynamic_cast<cObjPlayer*>(g_pGameServer->GetClientEnt(0, cGameServer::CLIENT_ANGLER))
                         : nullptr;
}

cObjBaseBoat* Boat()
{
    return g_pGameServer ? dynamic_cast<cObjBaseBoat*>(g_pGameServer->GetClientEnt(0, cGameServer::CLIENT_BOAT))
                         : nullptr;
}

cObjGuide* Guide()
{
    return g_pGameServer ? dynamic_cast<cObjGuide*>(g_pGameServer->GetClientEnt(0, cGameServer::CLIENT_GUIDE))
                         : nullptr;
}

cObjFishingBait* AnglerLure()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->m_pBait : nullptr;
}

// Follows angler, lure and fish, and gives null as soon as one link is missing. A fish returned
// from here therefore implies that there is an angler too.
cObjBaseFish* LureFish()
{
    cObjFishingBait* lure = AnglerLure();
    return lure ? lure->m_pBiteFish : nullptr;
}

cPhysicsObject* Body(cObjEntity* entity)
{
    return entity ? entity->m_pPhysObj : nullptr;
}

// The entity must not be null: Body accepts null, but the fallback reads the entity's own
// position.
tVect3 BodyPos(cObjEntity* entity)
{
    cPhysicsObject* body = Body(entity);
    return body && body->m_pPosition ? *body->m_pPosition : entity->m_vPos;
}

// The third row of the body's basis.
tVect3 BodyForward(cObjEntity* entity)
{
    cPhysicsObject* body = Body(entity);
    if (!body || !body->m_pBody)
        return tVect3{ 0.0f, 0.0f, 1.0f };
    const float* m = body->m_pBody->m_mBasis;
    return tVect3{ m[6], m[7], m[8] };
}

} // namespace gameworld

using namespace gameworld;

// The bite value is a global, so it is reset here and again in the destructor; a change made
// during one world does not carry over to the next.
cScrGameWorld::cScrGameWorld()
{
    g_fBite = kDefaultBite;
}

cScrGameWorld::~cScrGameWorld()
{
    // The trigger came from the server's entity table and is not owned here, so the pointer is
    // dropped and nothing is deleted.
    m_pTargetTrigger = nullptr;
    g_fBite = kDefaultBite;
}

// In each ExportFnc call the return type comes first, then -1, then the parameter types, then a
// closing -1. GetLwWeight has "tFloat, -1, -1": it returns a float and takes nothing. The types
// must match the C++ method in the same row, so a changed signature has to be changed in both
// places.
cExportInf* cScrGameWorld::ScrExport()
{
    guard(cScrGameWorld::ScrExport);
    using namespace ScrType;
    using cThis = cScrGameWorld;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    // Static functions are registered without the class table, as they need no world object.
    // PlayMessage is a free function, hence the leading :: in its row.
    const auto sfn = [](const tNativeSig& native, cExportKey* record) { s_ExportStaticFunction(native, record, 0); };
    using K = cExportKey;
    fn(ScrNative<&cThis::SetBoatAndGuide>(), K::ExportFnc("SetBoatAndGuide", 0, tVoid, -1, tString, tString, -1));
    fn(ScrNative<&cThis::SetTimeClass>(), K::ExportFnc("SetTimeClass", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetPlaces>(), K::ExportFnc("SetPlaces", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::BlockBoat>(), K::ExportFnc("BlockBoat", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::BlockPlayer>(), K::ExportFnc("BlockPlayer", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetPGScr>(), K::ExportFnc("SetPGScr", 0, tVoid, -1, tString, tString, -1));
    fn(ScrNative<&cThis::GetLwWeight>(), K::ExportFnc("GetLwWeight", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetLwCount>(), K::ExportFnc("GetLwCount", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetLwFishName>(), K::ExportFnc("GetLwFishName", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwFishWeight>(), K::ExportFnc("GetLwFishWeight", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwFishLen>(), K::ExportFnc("GetLwFishLen", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwFishTropy>(), K::ExportFnc("GetLwFishTropy", 0, tBool, -1, tInt, -1));
    fn(ScrNative<&cThis::TerminateTournament>(), K::ExportFnc("TerminateTournament", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetMaxScore>(), K::ExportFnc("SetMaxScore", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetMinScore>(), K::ExportFnc("SetMinScore", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::RemoveLwFish>(), K::ExportFnc("RemoveLwFish", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwTopLen>(), K::ExportFnc("GetLwTopLen", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwCatchTime>(), K::ExportFnc("GetLwCatchTime", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cThis::GameOver>(), K::ExportFnc("GameOver", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::PlayInterMovie>(), K::ExportFnc("PlayInterMovie", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::BeginMessage>(), K::ExportFnc("BeginMessage", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::AddMessage>(), K::ExportFnc("AddMessage", 0, tVoid, -1, tString, tString, -1));
    fn(ScrNative<&cThis::AddMessageExtra>(),
       K::ExportFnc("AddMessageExtra", 0, tVoid, -1, tString, tString, tString, -1));
    fn(ScrNative<&cThis::EndMessage>(), K::ExportFnc("EndMessage", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::AutoAddMessage>(), K::ExportFnc("AutoAddMessage", 0, tVoid, -1, tString, tInt, tInt, -1));
    fn(ScrNative<&cThis::AddGameFish>(), K::ExportFnc("AddGameFish", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::InitTutorial>(), K::ExportFnc("InitTutorial", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GetLureDepth>(), K::ExportFnc("GetLureDepth", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetLureName>(), K::ExportFnc("GetLureName", 0, tString, -1, -1));
    // A second script name for the method already exported as SetPGScr; both must stay while
    // scripts may use either.
    fn(ScrNative<&cThis::SetPGScr>(), K::ExportFnc("SetPlayerAndGuideScr", 0, tVoid, -1, tString, tString, -1));
    fn(ScrNative<&cThis::GetBoatDist>(), K::ExportFnc("GetBoatDist", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetBoatSpeed>(), K::ExportFnc("GetBoatSpeed", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetBoatAngle>(), K::ExportFnc("GetBoatAngle", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::RespawnBoat>(), K::ExportFnc("RespawnBoat", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::ResetInventory>(), K::ExportFnc("ResetInventory", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SetTutorialLevel>(), K::ExportFnc("SetTutorialLevel", 0, tVoid, -1, tInt, tInt, -1));
    fn(ScrNative<&cThis::GetHandMove>(), K::ExportFnc("GetHandMove", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::RequestFishSpawn>(), K::ExportFnc("RequestFishSpawn", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::ShowFishIndicator>(), K::ExportFnc("ShowFishIndicator", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::IsLureNearFish>(), K::ExportFnc("IsLureNearFish", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::IsBoatNearFish>(), K::ExportFnc("IsBoatNearFish", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::FishAreAttracted>(), K::ExportFnc("FishAreAttracted", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::SuggestLure>(), K::ExportFnc("SuggestLure", 0, tString, -1, -1));
    fn(ScrNative<&cThis::GetFishTask>(), K::ExportFnc("GetFishTask", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::FishGettingSpooked>(), K::ExportFnc("FishGettingSpooked", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetLineTension>(), K::ExportFnc("GetLineTension", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetFishAngle>(), K::ExportFnc("GetFishAngle", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::GetFishDist>(), K::ExportFnc("GetFishDist", 0, tFloat, -1, -1));
    fn(ScrNative<&cThis::ResetPlayer>(), K::ExportFnc("ResetPlayer", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::PrepareGuide>(), K::ExportFnc("PrepareGuide", 0, tBool, -1, tBool, -1));
    fn(ScrNative<&cThis::RemoveFishes>(), K::ExportFnc("RemoveFishes", 0, tVoid, -1, -1));
    sfn(ScrNative<&cThis::SendHUDMessage>(),
        K::ExportFnc("SendHUDMessage", 0, tVoid, -1, tString, tInt, tInt, tInt, tInt, -1));
    sfn(ScrNative<&::PlayMessage>(), K::ExportFnc("PlayMessage", 0, tBool, -1, tString, tInt, tInt, tInt, tInt, tInt, -1));
    sfn(ScrNative<&cThis::SendFightMessage>(), K::ExportFnc("SendFightMessage", 0, tVoid, -1, tInt, -1));
    for (const auto& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    // Scripts reach these two fields by their offset in the object, so they must keep the integer
    // type named here.
    s_ExportVar(table, "cScrGameWorld", "m_nTutorialLevel", SCR_OFFSET(cThis, m_nTutorialLevel), tInt);
    s_ExportVar(table, "cScrGameWorld", "m_nTutorialType", SCR_OFFSET(cThis, m_nTutorialType), tInt);
    return table;
    unguard;
}

// The object deletes itself, so it must have been made with new, and the caller's pointer is dead
// afterwards.
void cScrGameWorld::DestroyClass()
{
    guard(cScrGameWorld::DestroyClass);
    delete this;
    unguard;
}

// ---- setup ----

void cScrGameWorld::SetBoatAndGuide(const char* boat, const char* guide)
{
    g_pGameServer->SetBoatAndGuide(boat, guide);
}

void cScrGameWorld::SetTimeClass(const char* name)
{
    g_pGameServer->SetTimeClass(name);
}

void cScrGameWorld::SetPlaces(int32_t playerPlace, int32_t guidePlace)
{
    // The flags are raised before the places change, so they are already up if the move switches
    // the camera.
    if (g_pCameraManager) {
        g_pCameraManager->m_bCutNextChange = 1;
        g_pCameraManager->m_bNoHudFade = 1;
    }
    g_pGameServer->SetPlaces(playerPlace, guidePlace, 0);
}

void cScrGameWorld::BlockBoat(bool block)
{
    g_pGameServer->BlockBoatCommand(block ? 1 : 0, 0);
}

void cScrGameWorld::BlockPlayer(bool block)
{
    g_pGameServer->BlockPlayer(block ? 1 : 0, 0);
}

void cScrGameWorld::SetPGScr(const char* player, const char* guide)
{
    g_pGameServer->SetPlayerAndGuideScr(player, guide);
}

void cScrGameWorld::TerminateTournament(int32_t place, int32_t score)
{
    // The script passes the score as a whole number of ten-thousandths: 123456 becomes 12.3456.
    g_pGameServer->TerminateTournament(kLocalClient, place, float(score) * 0.0001f);
}

void cScrGameWorld::SetMaxScore(float score)
{
    g_pGameServer->m_fMaxScore = score;
}

void cScrGameWorld::SetMinScore(float score)
{
    g_pGameServer->m_fMinScore = score;
}

void cScrGameWorld::GameOver()
{
    g_pGameServer->Scr_GameOver();
}

void cScrGameWorld::PlayInterMovie()
{
    CallPlayInterMovie();
}

void cScrGameWorld::BeginMessage(const char* name)
{
    g_pGameServer->BeginMessage(name);
}

void cScrGameWorld::AddMessage(const char* voice, const char* text)
{
    g_pGameServer->AddMessage(voice, text);
}

void cScrGameWorld::AddMessageExtra(const char* voice, const char* text, const char* extra)
{
    g_pGameServer->AddMessageExtra(voice, text, extra);
}

void cScrGameWorld::AutoAddMessage(const char* prefix, int32_t first, int32_t last)
{
    g_pGameServer->AutoAddMessage(prefix, first, last);
}

void cScrGameWorld::AddGameFish(const char* species)
{
    g_pGameServer->AddGameFish(species);
}

// ---- livewell ----

float cScrGameWorld::GetLwWeight()
{
    return g_pGameServer->GetLivewellWeight(kLocalClient);
}

int32_t cScrGameWorld::GetLwCount()
{
    return g_pGameServer->GetLivewellCount(kLocalClient);
}

const char* cScrGameWorld::GetLwFishName(int32_t index)
{
    return g_pGameServer->GetLivewell_FishName(kLocalClient, index);
}

float cScrGameWorld::GetLwFishWeight(int32_t index)
{
    return g_pGameServer->GetLivewell_FishWeight(kLocalClient, index);
}

float cScrGameWorld::GetLwFishLen(int32_t index)
{
    return g_pGameServer->GetLivewell_FishLen(kLocalClient, index);
}

bool cScrGameWorld::GetLwFishTropy(int32_t index)
{
    return g_pGameServer->GetLivewell_FishTropy(kLocalClient, index) != 0;
}

void cScrGameWorld::RemoveLwFish(int32_t index)
{
    g_pGameServer->RemoveFishFromLivewell(kLocalClient, index);
}

int32_t cScrGameWorld::GetLwTopLen(int32_t n)
{
    return g_pGameServer->GetLivewell_TopLen(kLocalClient, n);
}

int32_t cScrGameWorld::GetLwCatchTime(int32_t index)
{
    return g_pGameServer->GetLivewell_Time(kLocalClient, index);
}

// ---- tutorial ----

void cScrGameWorld::InitTutorial()
{
    guard(cScrGameWorld::InitTutorial);
    const int count = g_EngineTable.EngSvGetEntityCount ? g_EngineTable.EngSvGetEntityCount() : 0;
    // The search does not stop at the first match, so with several trigger_hit entities the one in
    // the highest slot becomes the target.
    for (int i = 0; i < count; ++i)
        if (cObjEntity* entity = g_EngineTable.EngSvGet(i); entity && entity->IsEntityKindOf("trigger_hit"))
            m_pTargetTrigger = entity;
    // Takes the pose as it is now, so this must run while the boat is still at its starting place.
    // RespawnBoat later brings it back here.
    if (cObjBaseBoat* boat = Boat()) {
        m_vBoatStartPos = BodyPos(boat);
        m_vBoatStartDir = BodyForward(boat);
    }
    // The entity whose animation the boat follows in a demo is hidden; a level without it skips
    // this step.
    if (auto* drive = dynamic_cast<cObjScriptedEntity*>(GetSvEntity(FindSvEntity("drive_boat"))))
        drive->SetVisible(0);
    unguard;
}

void cScrGameWorld::SetTutorialLevel(int32_t level, int32_t type)
{
    guard(cScrGameWorld::SetTutorialLevel);
    // On any other map the call changes nothing, not even the stored level.
    if (!OnTutorialMap())
        return;
    g_bTutorialDemo = 0;
    // The two special levels hide the HUD, and the tension level alone passes 1 as the part to
    // keep. Every other level shows the HUD.
    if (level == TUT_LEVEL_STICK)
        ShowHUD(false, -1);
    else if (level == TUT_LEVEL_TENSION)
        ShowHUD(false, 1);
    else
        ShowHUD(true, -1);
    m_nTutorialLevel = level;
    m_nTutorialType = type;
    m_fLevelTimer = 0.0f;
    // These two levels set the first entry of the engine's game data and return, so they do not
    // enter the "Gameplay" state as the others do.
    if (level == TUT_LEVEL_STICK || level == TUT_LEVEL_TENSION) {
        if (g_EngineTable.EngSvGetGameData)
            g_EngineTable.EngSvGetGameData()[0] = 1;
        return;
    }
    SetState("Gameplay");
    unguard;
}

// Places the boat in one of three ways: at the target trigger, back at the pose stored by
// InitTutorial, or on the demo flight along "drive_boat". The trail, camera and help pad are then
// brought into line. When the boat, the trigger or the drive entity that is needed is missing, it
// returns before any of that follow-up.
void cScrGameWorld::RespawnBoat(bool atTrigger)
{
    guard(cScrGameWorld::RespawnBoat);
    cObjBaseBoat* boat = Boat();
    if (!boat)
        return;
    cPhysicsObject* body = Body(boat);
    if (atTrigger) {
        if (!m_pTargetTrigger)
            return;
        boat->EndFly2();
        tVect3 position = m_pTargetTrigger->m_vPos;
        position.y -= 0.2f;
        // A quarter turn about the vertical.
        const float turn[9] = { 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        // The third row of the matrix, the body's forward direction, is (1, 0, 0). A yaw of 90
        // degrees gives the same direction, sin 90 = 1 and cos 90 = 0, so the body and the entity
        // angles set below agree.
        if (body) {
            body->SetPosition(position);
            body->SetOrientation(turn);
        }
        boat->SetPos(&position);
        const tVect3 angles{ 0.0f, 90.0f, 0.0f };
        boat->SetAngle(&angles);
    } else if (m_nTutorialType != TUT_TYPE_DEMO) {
        boat->EndFly2();
        tVect3 position = m_vBoatStartPos;
        position.y -= 0.2f;
        float orientation[9];
        // InitTutorial kept only the forward direction, so a full basis is built from it again.
        GetOrientationMat(&m_vBoatStartDir, orientation);
        if (body) {
            body->SetPosition(position);
            body->SetOrientation(orientation);
        }
    } else {
        cObjEntity* drive = GetSvEntity(FindSvEntity("drive_boat"));
        if (!drive)
            return;
        // Rewound to the start and set to normal speed before Fly, so that each demo shows the
        // whole run.
        if (cModelPart* part = DriveBoatPart(drive)) {
            part->SetAnimElapsedTime(0.0f);
            part->SetAnimSpeedFactor(1.0f);
        }
        boat->Fly(drive, "tboat");
    }
    boat->ResetTrail();
    if (g_pCameraManager)
        g_pCameraManager->m_bCutNextChange = 1;
    if (auto* pad = dynamic_cast<cObjScriptedEntity*>(FindFirstEntity("obj_help_pad"))) {
        pad->SetVisible(1);
        // The pad is shown after a respawn except on TUT_LEVEL_4 and in a demo, where it is hidden
        // again at once.
        if (m_nTutorialLevel == TUT_LEVEL_4 || m_nTutorialType == TUT_TYPE_DEMO)
            pad->SetVisible(0);
    }
    if (g_pCameraManager) {
        const int32_t type = g_pCameraManager->m_nCameraType;
        // Only the fishing and boat cameras go back to their defaults; a camera of another type
        // keeps its settings.
        if (type == cCameraManager::CAMERA_FISHING || type == cCameraManager::CAMERA_BOAT)
            if (cEntityCamera* camera = g_pCameraManager->GetCurrentCamera())
                camera->ResetToDefaults();
    }
    unguard;
}

// Despite the name, only the bait is reset, to the starter lure. The rod and the line stay as they
// are.
void cScrGameWorld::ResetInventory()
{
    guard(cScrGameWorld::ResetInventory);
    cObjPlayer* angler = Angler();
    if (!angler || !g_pGameDataManager)
        return;
    int listIndex = 0;
    cGameItem* item = g_pGameDataManager->GetGameItem(kStarterLure, &listIndex);
    if (!item)
        return;
    // The item's own first index: adding the list index would name another item.
    angler->m_nBait = item->GetFirstIndex();
    // The saved bait gets the same index as the angler's, so the two do not disagree afterwards.
    g_pGameDataManager->m_iSavedBait = item->GetFirstIndex();
    unguard;
}

// ---- questions ----

float cScrGameWorld::GetLureDepth()
{
    cObjFishingBait* lure = AnglerLure();
    if (!lure)
        return -1.0f;
    // Positive below the surface: with the water at 5 and the lure at 3 the result is (5 - 3) *
    // 3.2 = 6.4. A lure above the water gives a negative number, so not every negative result
    // means that there is no lure.
    return (g_fWaterLevel - BodyPos(lure).y) * 3.2f;
}

const char* cScrGameWorld::GetLureName()
{
    cObjPlayer* angler = Angler();
    // A negative bait index means no item, and it has to be caught here because the cast below
    // would turn -1 into 65535.
    if (!angler || !g_pGameDataManager || angler->m_nBait < 0)
        return nullptr;
    cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(angler->m_nBait));
    return item ? item->GetBaseName() : nullptr;
}

// The signed angle in degrees from the boat's heading to the target trigger. Heights are set to 0
// on both sides, so a trigger above or below the boat does not change it. Without a boat or a
// trigger the result is 0, the same as dead ahead.
float cScrGameWorld::GetBoatAngle()
{
    cObjBaseBoat* boat = Boat();
    if (!boat || !m_pTargetTrigger)
        return 0.0f;
    const tVect3 forward = BodyForward(boat);
    const tVect3 from = BodyPos(boat);
    const tVect3 to = m_pTargetTrigger->m_vPos;
    return GetAngleForVectors(tVect3{ forward.x, 0.0f, forward.z }, tVect3{ to.x - from.x, 0.0f, to.z - from.z });
}

// Returns the squared distance, negative when the trigger lies more than 90 degrees off the bow.
// An offset of (3, 0, 4) gives 25 ahead and -25 behind, so scripts must compare with squared
// limits. With no boat or trigger the result is 10000, the square of 100.
float cScrGameWorld::GetBoatDist()
{
    cObjBaseBoat* boat = Boat();
    if (!boat || !m_pTargetTrigger)
        return 10000.0f;
    const tVect3 d = VecDiff(m_pTargetTrigger->m_vPos, boat->m_vPos);
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float angle = GetBoatAngle();
    return angle >= -90.0f && angle <= 90.0f ? squared : -squared;
}

// The squared horizontal speed with the sign of the travel direction: a velocity of 3 along x and
// 4 along z gives 25, or -25 when m_nTravelDir is -1. Vertical movement, such as bobbing, is left
// out.
float cScrGameWorld::GetBoatSpeed()
{
    cObjBaseBoat* boat = Boat();
    if (!boat)
        return -1.0f;
    cPhysicsObject* body = Body(boat);
    if (!body || !body->m_pBody)
        return 0.0f;
    const tVect3& v = body->m_pBody->m_vLinearSpeed;
    return (v.x * v.x + v.z * v.z) * float(boat->m_nTravelDir);
}

float cScrGameWorld::GetHandMove()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->m_HandMove.m_fAverage : -1.0f;
}

void cScrGameWorld::RequestFishSpawn()
{
    if (cObjPlayer* angler = Angler(); angler && g_pSpawnManager)
        g_pSpawnManager->RequestSpawn(0, angler->m_vPos);
}

void cScrGameWorld::ShowFishIndicator(bool show)
{
    if (g_pAiManager)
        g_pAiManager->m_bShowFishIndicator = show ? 1 : 0;
}

int32_t cScrGameWorld::GetFishTask()
{
    cObjBaseFish* fish = LureFish();
    cAiBrainMod* brain = fish ? fish->GetBrain() : nullptr;
    if (!brain)
        return -1;
    // The order matters: when both tasks are active, TASK_RUN is the one reported.
    for (int task : { int(TASK_RUN), int(TASK_SETHOOK) })
        if (brain->GetTask(task, brain->m_ActiveTasks))
            return task;
    return -1;
}

float cScrGameWorld::GetLineTension()
{
    cObjPlayer* angler = Angler();
    return angler ? angler->GetLineTension() : 0.0f;
}

float cScrGameWorld::GetFishAngle()
{
    cObjPlayer* angler = Angler();
    cObjBaseFish* fish = LureFish();
    // Testing the fish is enough, since LureFish finds it through the angler.
    if (!fish)
        return 0.0f;
    // Turns the yaw into a flat direction: 0 degrees is +z and 90 degrees is +x, the convention
    // the boat and guide code here also follows.
    const float yaw = angler->m_vAngles.y * kDegToRad;
    const tVect3& from = angler->m_vPos;
    const tVect3& to = fish->m_vPos;
    const float a = GetAngleForVectors(tVect3{ std::sin(yaw), 0.0f, std::cos(yaw) },
                                       tVect3{ to.x - from.x, 0.0f, to.z - from.z });
    const float pull = angler->m_HandSideMove.m_fAverage;
    // A pull of more than 0.5 to the side the fish is on reports 0, as if the fish were straight
    // ahead. With the fish at 30 degrees, a pull of 0.7 gives 0 and a pull of 0.4 still gives 30.
    if ((a < 0.0f && pull < -0.5f) || (a > 0.0f && pull > 0.5f))
        return 0.0f;
    return a;
}

// The squared distance over the water, without height: an offset of 6 along x and 8 along z gives
// 100. A result of 0 normally means that there is no fish on the lure, not that it is close.
float cScrGameWorld::GetFishDist()
{
    cObjBaseBoat* boat = Boat();
    cObjBaseFish* fish = LureFish();
    if (!boat || !fish)
        return 0.0f;
    const tVect3 d = VecDiff(boat->m_vPos, fish->m_vPos);
    return d.x * d.x + d.z * d.z;
}

void cScrGameWorld::ResetPlayer()
{
    if (cObjPlayer* angler = Angler())
        angler->Reset(0);
}

void cScrGameWorld::RemoveFishes()
{
    if (g_pSpawnManager)
        g_pSpawnManager->RemoveClientFishes(0);
}

// ---- the guide ----

bool cScrGameWorld::PrepareGuide(bool fishing)
{
    // True only when the guide was put in the fishing place. False covers both a guide who was
    // seated and one who could not be moved at all.
    guard(cScrGameWorld::PrepareGuide);
    cObjGuide* guide = Guide();
    cObjBaseBoat* boat = Boat();
    if (!guide || !boat)
        return false;
    const int guideTag = boat->GetTagIndex("guide");
    const int sitTag = boat->GetTagIndex("sit");
    // Both tags are required before anything is changed, because a failed search falls back from
    // the first to the second.
    if (guideTag < 0 || sitTag < 0)
        return false;
    float angle = boat->m_vAngles.y;
    // The angle goes in as the boat's yaw and comes back as the heading found. A failed search
    // leaves it unchanged.
    if (fishing && SearchPosition(angle)) {
        guide->Attach(boat->GetSlot(), guideTag, 0, g_vZero);
        guide->GoFishing();
        guide->m_vAngles.y = angle;
        // The model holds a rotation of its own, so it gets the same heading as the entity.
        if (guide->m_pModel) {
            const tVect3 angles{ 0.0f, angle, 0.0f };
            guide->m_pModel->SetRotAngles(&angles);
        }
        return true;
    }
    guide->Attach(boat->GetSlot(), sitTag, 1, g_vZero);
    guide->GoSitting();
    return false;
    unguard;
}

// Looks for open water behind the boat, up to 45 degrees to either side of straight astern. For a
// yaw of 0 it tries 135, 139 and so on up to 223, 23 headings in all, and the first clear one
// wins. The heading is not brought back into 0 to 360: a yaw of 300 starts at 435.
int cScrGameWorld::SearchPosition(float& angle)
{
    cObjGuide* guide = Guide();
    if (!guide)
        return 0;
    const tVect3 origin = guide->m_vPos;
    for (float d = angle + 135.0f; d < angle + 225.0f; d += 4.0f) {
        const float x = std::sin(d * kDegToRad);
        const float z = std::cos(d * kDegToRad);
        bool blocked = false;
        // Samples the heading at whole steps from 3 to 25 away from the guide, and one solid
        // sample rules it out. The nearest two steps are not tested.
        for (int step = 3; step <= 25 && !blocked; ++step) {
            // Without a material map each sample is the default material, which does not block, so
            // the first heading is accepted.
            const uint8_t material =
                g_pMaterialMap ? g_pMaterialMap->GetMaterial(origin.x + x * float(step), origin.z + z * float(step))
                               : uint8_t(MOD_MATERIAL_DEFAULT);
            blocked = material == MOD_MATERIAL_COLL || material == MOD_MATERIAL_STRUCT;
        }
        if (!blocked) {
            angle = d;
            return 1;
        }
    }
    return 0;
}

// ---- messages ----

void cScrGameWorld::SendHUDMessage(const char* text, int32_t position, int32_t time, int32_t icon, int32_t options)
{
    g_pGameServer->SvSendHUDMessage(0, text, position, float(time), icon, options);
}

void cScrGameWorld::SendFightMessage(int32_t direction)
{
    CallFishFightMessage(direction);
}

void SetTutorialLevel(int32_t level, int32_t type)
{
    // The cast gives null when the level's script object is of another class, and the call then
    // does nothing.
    cScrGameWorld* world = g_pGameServer ? dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript) : nullptr;
    if (world)
        world->SetTutorialLevel(level, type);
}

void ShowHUD(bool show, int keep)
{
    CallShowHud(show ? 1 : 0, keep);
}

// Despite its name, true means that the lure may be used. An empty name counts as usable and an
// unknown bait does not. Letter case is ignored, and the first bait with that name decides.
bool CheckLureLocked(const char* lure)
{
    if (!lure || !lure[0])
        return true;
    if (!g_pGameDataManager || !g_GameData.m_pItems)
        return false;
    for (int i = 0; i < g_GameData.m_pItems->GetCount(); ++i) {
        const cGameItem* item = g_pGameDataManager->GetItem(i);
        if (item && item->m_cType == ITEM_TYPE_BAIT && strcasecmp(item->GetBaseName(), lure) == 0)
            return !item->IsGameItemLocked();
    }
    return false;
}

float GetAngleForVectors(tVect3 a, tVect3 b)
{
    for (tVect3* v : { &a, &b }) {
        // A zero vector is left as it is to avoid dividing by 0. Its side below is then 0, and so
        // is the returned angle.
        const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
        if (length != 0.0f)
            *v = tVect3{ v->x / length, v->y / length, v->z / length };
    }
    // Rounding can carry the product of two unit vectors past 1, and acos of it is NaN.
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, a.x * b.x + a.y * b.y + a.z * b.z));
    // This is the vertical part of the cross product and tells left from right, which acos cannot.
    // From (0, 0, 1) to (1, 0, 0) it is 1 and the result is +90; to (-1, 0, 0) it is -1 and the
    // result is -90.
    const float side = a.z * b.x - b.z * a.x;
    const float sign = side > 0.0f ? 1.0f : side < 0.0f ? -1.0f : 0.0f;
    return std::acos(dot) * kRadToDeg * sign;
}

// Passes a guide message through a series of tests, chooses one of its lines and sends it with its
// voice to client 0. False means that no line was chosen; true means that one was used up, even if
// it was then held back.
bool PlayMessage(const char* name, int32_t time, int32_t repeat, int32_t difficulty, int32_t icon, int32_t options)
{
    guard(PlayMessage);
    if (!g_pGameServer)
        return false;
    const bool tutorial = OnTutorialMap();
    if (!g_GameSettings.m_byGuide && !tutorial)
        return false;
    // A message is heard only up to its own difficulty: one marked 1 is refused when the game is
    // set to 2.
    if (difficulty < cScrBaseGameClass::GetDifficulty())
        return false;
    const cList<tGuideLine>* lines = g_pGameServer->GetGuideMessage(name);
    // The same message is recognised by the address of its line list, not by its name. A negative
    // repeat refuses to play it twice running.
    const bool again = lines && lines == s_pLastMessage;
    // A message without lines has none to choose.
    if (!lines || lines->GetCount() == 0 || (again && repeat < 0))
        return false;
    // A negative time is a request to clear the HUD first: -5 sends an empty message and then
    // shows the line with a time of 5.
    if (time < 0) {
        g_pGameServer->SvSendHUDMessage(0, "", 0, 0.0f, 0, 0);
        time = -time;
    }
    const int index = ChooseLine(lines, again);
    // Remembered before the lure test below, so a line that is held back still counts as played
    // and the next call moves past it.
    s_pLastMessage = lines;
    s_nLastLine = index;
    const tGuideLine& line = *lines->GetAt(index);
    const char* text = line.m_pszText;
    float extra = 2.0f;
    // A line without text is still sent for its voice, with a blank, no icon and no extra time: a
    // time of 5 stays 5 where a line with text gets 7.
    if (!text || !text[0]) {
        text = " ";
        extra = 0.0f;
        icon = -1;
    }
    if (tutorial) {
        options |= 1;
    } else if (!g_GameSettings.m_byGuide) {
        text = " ";
        icon = -1;
    }
    // A line tied to a lure is not sent while that lure is locked, so the player does not hear
    // advice about tackle that cannot be used yet.
    if (line.m_szExtra[0] && !CheckLureLocked(line.m_szExtra))
        return true;
    g_pGameServer->SvSendHUDVoice(0, text, line.m_szId, 0, float(time) + extra, icon, options);
    return true;
    unguard;
}

void PauseSounds(int on)
{
    // The flag is kept as 0 or 1 and is set even when there is no sound manager, so other code can
    // still read the wanted state.
    g_bSoundsPaused = on ? 1 : 0;
    if (g_pSndManager)
        g_pSndManager->Pause(on);
}
