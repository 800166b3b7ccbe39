/*
 * Drives the angler object on a test kit that supplies a server, a boat, a guide and fake models
 * and sounds, then checks what the angler writes, sends and changes. A test usually equips a rod
 * and a lure, sets a few fields by hand, calls one step such as a command, a tick or a place
 * change, and reads the result from the angler, the rod, the boat or the client's record. Messages
 * stay queued until the server listens, so tests that check them first empty what the setup sent.
 * Water level, hand lift, escape test, game settings and the manager pointers are globals; the
 * fixture or the test sets them and puts them back.
 */
#include "game/play/angler/ObjPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/ByteStream.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/RodItem.h"
#include "game/base/net/GameMessages.h"
#include "game/module/GameDataLoad.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/ObjectFakes.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/angler/PosedModel.h"
#include "support/fish/FishRig.h"

namespace {

// Every test gets a freshly spawned angler from the kit. Because tests share one process, the
// globals the angler works with are put to known values here rather than taken from whichever test
// ran before.
class Angler : public ::testing::Test
{
protected:
    // The player is spawned first and the globals are zeroed after it, so nothing the spawn does
    // to them reaches a test.
    Angler()
    {
        m_Kit.SpawnPlayer();
        g_fWaterLevel = 0.0f;
        cObjPlayer::s_fHandLift = 0.0f;
    }
    ~Angler() override { g_fWaterLevel = 0.0f; }

    // A rod with its values and a lure at that offset from the angler.
    static cObjFishingRod* Equip(const tVect3& lureOffset)
    {
        // Both picks pass keepState 0, which leaves the tackle carried: m_pRod stays null and the
        // rod has no lure. That is why the lure is put on the rod by hand here, and why tests that
        // need the rod in the hand set m_pRod themselves.
        cObjPlayer* angler = test::cAnglerKit::Angler();
        EXPECT_TRUE(angler->UseRod(7, 0));
        EXPECT_TRUE(angler->UseBait(9, 0));
        cObjFishingRod* rod = angler->GetPlayerRod();
        // Values that are exact in binary and differ from one another, so a record word can be
        // traced to its source: 12.5 comes out as 1250 and 0.25 as 2500.
        rod->m_pReel->m_fLineLen = 12.5f;
        rod->m_fLineTension = 0.25f;
        rod->m_nDrag = 3;
        rod->SetLure(angler->GetPlayerBait());
        // The offset is taken from where the angler stands now; a later tick may move the lure, so
        // a test that depends on the distance has to place it again.
        angler->GetPlayerBait()->m_vPos = VecSum(angler->m_vPos, lureOffset);
        return rod;
    }
    static void Mark(int32_t* record)
    {
        // -7 is a value the checked words do not take, so a word that still holds it after an
        // update was not written.
        for (int i = 0; i < REC_WORD_COUNT; i++)
            record[i] = -7;
    }

    test::cAnglerKit m_Kit;
};

// UpdateClientData must leave the whole record alone while no rod is equipped, and with a rod
// write its own words only.
TEST_F(Angler, FillsTheClientRecordOnlyWithARod)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    ASSERT_NE(angler, nullptr);
    int32_t* record = test::cAnglerKit::Record();
    ASSERT_NE(record, nullptr);
    Mark(record);
    // Item -1 puts the rod away, so GetPlayerRod gives null from here on.
    angler->UseRod(-1, 0);
    angler->UpdateClientData();
    for (int i = 0; i < REC_WORD_COUNT; i++)
        EXPECT_EQ(record[i], -7) << "word " << i << " without a rod";

    Equip(tVect3(3.0f, -1.5f, 4.0f));
    angler->Update(0.01f);
    // Placed a second time because the tick in between may have moved the lure, and the distance
    // words depend on its exact place.
    angler->GetPlayerBait()->m_vPos = VecSum(angler->m_vPos, tVect3(3.0f, -1.5f, 4.0f));
    angler->UpdateClientData();
    // Lengths are in hundredths: the offset of 3 and 4 across is 5 units, giving 500, and 1.5 down
    // gives 150. The tension of 0.25 is scaled by 10000 to 2500, and 3 is the drag. The words at
    // -7 are those the update must not touch.
    const int32_t expected[REC_WORD_COUNT] = { 1, 0xCCE8, 1250, 2500, 3, -7, -7, -7, 0, 255, 0, 500, 150, -7, -7, 0 };
    for (int i = 0; i < REC_WORD_COUNT; i++)
        EXPECT_EQ(record[i], expected[i]) << "word " << i;
    // The engine's own words of the block stay its own.
    EXPECT_EQ(m_Kit.m_World.Server().GetClientData(0)->m_nPlayerEntity, test::cAnglerKit::Boat()->GetSlot());
}

TEST_F(Angler, AHookSetIsReportedOnce)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    Equip(tVect3(0.0f, 0.0f, 0.0f));
    int32_t* record = test::cAnglerKit::Record();
    // A negative length other than -1 is the outcome of a hook set, waiting to be reported. The
    // first update sends it as -200, without the hook flag; the second sends 0 with the flag
    // raised, so the client sees the outcome in one record only.
    angler->m_fHookLength = -2.0f;
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], -200);
    EXPECT_EQ(record[REC_STATE_FLAGS] & cObjPlayer::HUD_HOOK, 0);
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], 0);
    EXPECT_EQ(record[REC_STATE_FLAGS] & cObjPlayer::HUD_HOOK, cObjPlayer::HUD_HOOK);

    // A running window reports its progress and closes once it is over.
    angler->m_fHookLength = 2.0f;
    angler->m_fHookElapsed = 0.0f;
    // A window of 2 s with 0.5 s elapsed is a quarter over, so the word reads 25. The next tick
    // takes the elapsed time to 2.5 s, past the end, and the length falls back to -1, which means
    // no window.
    angler->Update(0.5f);
    angler->UpdateClientData();
    EXPECT_EQ(record[REC_HOOK_WINDOW], 25);
    angler->Update(2.0f);
    EXPECT_EQ(angler->m_fHookLength, -1.0f);
}

TEST_F(Angler, RecordValuesOutsideTheIntegersBecomeIntMin)
{
    // Fractions are cut toward zero, so 12.99 gives 12 and -3.5 gives -3. NaN, infinity and values
    // beyond 32 bits have no integer, and a plain C++ cast of them would be undefined, so
    // RecordInt has to give INT_MIN itself. The last row is INT_MIN exactly and converts as it
    // stands.
    const struct { float value; int32_t word; } cases[] = {
        { 12.99f, 12 },
        { -3.5f, -3 },
        { std::numeric_limits<float>::quiet_NaN(), INT_MIN },
        { std::numeric_limits<float>::infinity(), INT_MIN },
        { 3.0e9f, INT_MIN },
        { -3.0e9f, INT_MIN },
        { -2147483648.0f, INT_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordInt(c.value), c.word) << c.value;

    cObjPlayer* angler = test::cAnglerKit::Angler();
    // The same rule seen through the record: a NaN tension must arrive as INT_MIN even though it
    // is scaled before the conversion.
    Equip(tVect3(0.0f, 0.0f, 0.0f))->m_fLineTension = std::numeric_limits<float>::quiet_NaN();
    angler->UpdateClientData();
    EXPECT_EQ(test::cAnglerKit::Record()[REC_LINE_TENSION], INT_MIN);
}

TEST_F(Angler, TackleFollowsTheKeepStateRule)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    // Rod items 0 to 8.
    auto* rods = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    // Nine models added to an empty item list get the indexes 0 to 8, so the picks of 7 and 8
    // below name real rods. The check on the first index guards that numbering.
    CopyString(&rods->m_pszBaseName, "SportM");
    for (int i = 0; i < 9; ++i)
        rods->AddModel(3, 6 + i, 0);
    ASSERT_EQ(rods->GetFirstIndex(), 0);
    ASSERT_TRUE(angler->UseRod(7, 0));
    cObjFishingRod* rod = angler->GetPlayerRod();
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(angler->m_nRod, 7);
    // The rod already equipped: nothing new.
    EXPECT_TRUE(angler->UseRod(7, 1));
    // Picking the same item again must keep the same object, or the line and drag set on the rod
    // would be lost.
    EXPECT_EQ(angler->GetPlayerRod(), rod);

    // At the helm a menu pick is carried, not taken out.
    angler->m_pRod = nullptr;
    ASSERT_TRUE(angler->UseRod(8, 1));
    EXPECT_NE(angler->GetPlayerRod(), rod);
    // The replaced rod is flagged for removal instead of being freed at once, which is why the old
    // pointer can still be read here.
    EXPECT_EQ(rod->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, cObjEntity::ENTITY_REMOVE);
    EXPECT_EQ(angler->m_pRod, nullptr);
    EXPECT_EQ(angler->m_nRod, 8);


    // Without a rod there is no line to take.
    angler->UseRod(-1, 0);
    // Putting the rod away clears the pointer as well; UseLine relies on that to refuse.
    EXPECT_EQ(angler->GetPlayerRod(), nullptr);
    EXPECT_FALSE(angler->UseLine(5, 0));
    // The item list is the process's: a later test that zeroes the game data would lose it.
    ClearGameItems();
}

TEST_F(Angler, AMenuPickIsTakenOutOnlyAwayFromTheHelm)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    // The lent model gives the angler a state machine whose state can be set by name, since the
    // pick rule reads the body's state. Both spellings of the driving state are listed because
    // both must count as the helm.
    test::cPosedModel posed({ "Drive", "drive", "Idle" });
    const test::tLendModel lend(angler, &posed);
    // Tackle is taken out only when keepState is set and the body is not driving. The last row
    // shows that keepState 0 leaves it carried even away from the helm.
    const struct { const char* state; int keepState; bool takenOut; } cases[] = {
        { "Drive", 1, false },
        { "drive", 1, false },
        { "Idle", 1, true },
        { "Idle", 0, false },
    };
    // Each pass uses new item numbers, 20 and 21, then 22 and 23, because a pick of the item
    // already equipped returns early and would test nothing.
    int item = 20;
    for (const auto& c : cases) {
        ASSERT_EQ(posed.m_Machine.GotoState(c.state), 1) << c.state;
        angler->m_pRod = nullptr;
        // The bait goes first: the rod of this pass does not exist until UseRod makes it, so that
        // call is the one that must find a bait to put on the line.
        ASSERT_TRUE(angler->UseBait(item, c.keepState)) << c.state;
        ASSERT_TRUE(angler->UseRod(item + 1, c.keepState)) << c.state;
        item += 2;
        cObjFishingRod* rod = angler->GetPlayerRod();
        ASSERT_NE(rod, nullptr) << c.state;
        EXPECT_EQ(angler->m_pRod == rod, c.takenOut) << c.state << " " << c.keepState;
        EXPECT_EQ(rod->m_pLure == angler->GetPlayerBait(), c.takenOut) << c.state << " " << c.keepState;
    }
}

TEST_F(Angler, TheGuideIsNoRealPlayerAndTakesNoCommands)
{
    cObjGuide* guide = test::cAnglerKit::Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->IsRealPlayer());
    EXPECT_TRUE(test::cAnglerKit::Angler()->IsRealPlayer());
    EXPECT_TRUE(guide->IsEntityKindOf("obj_character_mod"));
    EXPECT_TRUE(guide->IsEntityKindOf("obj_character"));

    // Only the real player's places raise the world script's events for its client.
    g_pGameServer->m_nEventClient = 99;
    guide->GoSitting();
    EXPECT_EQ(g_pGameServer->m_nEventClient, 99);
    test::cAnglerKit::Angler()->GoSitting();
    EXPECT_EQ(g_pGameServer->m_nEventClient, 0);
}

// ---- input and casting ----

// A command with buttons and the two hand axes.
tUserCmd Command(uint32_t buttons, float move = 0.0f, float side = 0.0f)
{
    // The command is an array of raw 32-bit words: buttons in word 3, the two hand axes in words 7
    // and 9. The axes are copied as bits, since an assignment would convert 0.6 to the integer 0.
    // Every other word stays zero.
    tUserCmd command = {};
    command.m_anWords[3] = int32_t(buttons);
    memcpy(&command.m_anWords[7], &move, sizeof(move));
    memcpy(&command.m_anWords[9], &side, sizeof(side));
    return command;
}

// A message the client was sent: its id, and a HUD message's text and four words.
struct tHudSent
{
    int m_nId = 0;
    std::string m_Text;
    std::vector<int32_t> m_Words;
};
// A file-level list because RecordHud is installed as a plain function pointer and has no object
// to write to. It keeps its entries from test to test, so a test clears it before counting.
std::vector<tHudSent> s_Hud;

int32_t ReadI32(cByteStream* stream)
{
    // The bytes are joined lowest first, so the result does not depend on the machine's byte
    // order. The shifts are done unsigned, because shifting a set top bit in a signed int is not
    // well defined on older standards.
    uint8_t b[4] = {};
    stream->InternalRead(4, b);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Stands in for the client's message parser through g_GameTable.MOD_ClParseMessage. Messages other
// than HUD ones are noted by id alone, with their content left unread, so they can still be
// counted.
int RecordHud(int id, cByteStream* stream)
{
    tHudSent sent;
    sent.m_nId = id;
    if (id != SvMsgHUDMessage) {
        s_Hud.push_back(sent);
        return 1;
    }
    char text[1024];
    // The fields must be read in the order they were sent: the text first, then the four words,
    // the second of which holds a float's bits.
    stream->ReadString(text, sizeof(text));
    sent.m_Text = text;
    for (int i = 0; i < 4; ++i)
        sent.m_Words.push_back(ReadI32(stream));
    s_Hud.push_back(sent);
    return 1;
}

int32_t FloatBits(float value)
{
    // Turns an expected float into the word RecordHud stores, so a time can be compared in the
    // same list as the integers.
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST_F(Angler, CastAndDragButtonsBecomeBodyCommands)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    // Buttons count as pressed by comparison with the previous command's; zero here makes the
    // first cast command a fresh press.
    angler->m_dwPrevActions = 0;
    constexpr uint32_t kCast = BUTTON_CAST;
    const struct
    {
        // One cast over four commands. The press gives 0x80 in both words, together with 0x200 in
        // the extended one, hence 0x280. While the button is held only 0x200 remains, and letting
        // go gives 0x100.
        uint32_t buttons, body, extended;
    } steps[] = { { kCast, 0x80, 0x280 }, { kCast, 0, 0x200 }, { kCast, 0, 0x200 }, { 0, 0, 0x100 } };
    for (const auto& step : steps) {
        const tUserCmd command = Command(step.buttons);
        angler->ClientCommand(&command);
        EXPECT_EQ(angler->m_BodyCommand.m_dwCommand, step.body) << step.buttons;
        EXPECT_EQ(angler->m_BodyCommand.m_dwExtCommand, step.extended) << step.buttons;
    }

    // The drag stays within 1 to 5 and clicks only when it changes.
    for (int i = 0; i < 10; ++i) {
        // The release between two presses is what makes each press count. Starting at 3, the drag
        // goes to 4, then 5, and the other eight presses change nothing, so two clicks are heard.
        const tUserCmd press = Command(BUTTON_DRAG_PLUS), release = Command(0);
        angler->ClientCommand(&press);
        angler->ClientCommand(&release);
    }
    EXPECT_EQ(rod->m_nDrag, 5);
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("change_drag"), 2);
    const tUserCmd held = Command(BUTTON_DRAG_MINUS);
    // Three commands with the button down and no release make one step, from 5 to 4.
    for (int i = 0; i < 3; ++i)
        angler->ClientCommand(&held);
    EXPECT_EQ(rod->m_nDrag, 4) << "a held button counts once";

    // A locked angler changes nothing, not even its previous buttons.
    angler->m_byBlockInput = 1;
    angler->m_BodyCommand = tBodyCommand();
    // Carries a cast, a drag press and both hand axes, so that each thing the lock must hold back
    // would show below.
    const tUserCmd locked = Command(kCast | BUTTON_DRAG_PLUS, 0.5f, 0.5f);
    angler->ClientCommand(&locked);
    // The previous buttons still hold the drag-minus of the last command accepted, since a locked
    // command is dropped before they are stored.
    EXPECT_EQ(angler->m_dwPrevActions, BUTTON_DRAG_MINUS);
    EXPECT_EQ(rod->m_nDrag, 4);
    EXPECT_EQ(angler->m_HandMove.m_fTarget, 0.0f);
    EXPECT_EQ(angler->m_BodyCommand.m_dwExtCommand, 0u);
}

TEST_F(Angler, HandAxesAccumulateAndSmoothWithoutOvershoot)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    // Before the first tick the input speed is 0, not a division by 0.
    angler->m_fTickTime = 0.0f;
    const tUserCmd first = Command(0, 0.6f, -0.2f);
    angler->ClientCommand(&first);
    EXPECT_EQ(angler->m_HandMove.m_fSpeed, 0.0f);
    // The second command adds to the first: 0.6 + 0.6 is 1.2, held at the limit of 1, while the
    // side axis reaches -0.2 - 0.2 = -0.4 within its range.
    angler->ClientCommand(&first);
    EXPECT_FLOAT_EQ(angler->m_HandMove.m_fTarget, 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(angler->m_HandSideMove.m_fTarget, -0.4f);
    // The block buttons win over the movement in the same command: both targets go to zero instead
    // of growing by 0.1.
    const tUserCmd blocked = Command(BUTTON_BLOCK_X | BUTTON_BLOCK_Y, 0.1f, 0.1f);
    angler->ClientCommand(&blocked);
    EXPECT_EQ(angler->m_HandMove.m_fTarget, 0.0f);
    EXPECT_EQ(angler->m_HandSideMove.m_fTarget, 0.0f);

    // A target held still: the position reaches it and stays, with small and large blend steps.
    for (float dt : { 0.01f, 1.0f }) {
        tHandMove move;
        move.m_fTarget = 1.0f;
        angler->m_fTickTime = dt;
        // Each tick samples the target into the average first and then moves the position, the
        // order the smoothing is built on. The upper bound is checked on every tick, because an
        // overshoot that later settles would not show in the final position.
        for (int tick = 0; tick < 400; ++tick) {
            angler->AddHandMove(move);
            angler->UpdateHandMove(move, 4.0f, dt);
            ASSERT_LE(move.m_fPos, 1.0f) << dt;
        }
        EXPECT_NEAR(move.m_fPos, 1.0f, 1e-5f) << dt;
        EXPECT_FLOAT_EQ(move.m_fAverage, 1.0f) << dt;
        if (dt == 1.0f) {
            // At 1 s a tick the blend is large enough to carry the position past the target unless
            // it is cut off there, so the match must be exact.
            EXPECT_EQ(move.m_fPos, 1.0f) << "a large step stops at the target";
        }
    }
}

// The swing that throws a cast, the hand target drawn from back to front in 0.2 s,
// averages and peaks alike at any tick: five ticks of 40 ms averaged 200 ms of the hand,
// four times the 50 ms of 10 ms ticks, and the launch speed taken from the peak rate
// threw the cast a third as far.
TEST_F(Angler, TheHandsAverageSpansTheSameTimeAtAnyTick)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    struct tSwing
    {
        // The highest hand rate seen in the swing, which the launch depends on.
        float m_fPeak;
        float m_fAverageAt80; // the average 80 ms into the swing
    };
    // Plays one whole swing at a given tick length, on a fresh hand move, so results for different
    // ticks can be compared directly.
    const auto swing = [&](float dt) {
        tHandMove move;
        move.m_fTarget = 1.0f;
        angler->m_fTickTime = dt;
        // The hand held back for 0.1 s: every sample is the target.
        for (int tick = int(std::lround(0.1f / dt)); tick > 0; --tick)
            angler->AddHandMove(move);
        tSwing out = { 0.0f, 0.0f };
        // The swing covers 2 units at 10 a second, so 0.2 s. At 10 ms that is 20 ticks; at 14 ms
        // it rounds from 14.3 to 14.
        const int ticks = int(std::lround(0.2f / dt));
        for (int tick = 1; tick <= ticks; ++tick) {
            const float before = move.m_fTarget;
            move.m_fTarget = std::max(-1.0f, move.m_fTarget - 10.0f * dt);
            // ClientCommand normally sets the speed from the axis movement. Here the target is
            // moved directly, so the speed is worked out from the step actually made, after the
            // limit at -1.
            move.m_fSpeed = std::fabs(move.m_fTarget - before) / dt;
            angler->AddHandMove(move);
            angler->UpdateHandMove(move, 4.0f, dt);
            // The first tick at or past 80 ms: its last sample is the one of 80 ms.
            if (out.m_fAverageAt80 == 0.0f && float(tick) * dt >= 0.08f - 1e-6f)
                out.m_fAverageAt80 = move.m_fAverage;
        }
        // Read after the last tick, because the peak only grows into its final value during the
        // swing.
        out.m_fPeak = move.m_fPeakRate;
        return out;
    };
    // The 10 ms tick is the reference. At 80 ms its five samples are 0.6, 0.5, 0.4, 0.3 and 0.2,
    // averaging 0.4, and the peak should come close to the hand's true 10 a second.
    const tSwing base = swing(0.01f);
    EXPECT_NEAR(base.m_fPeak, 10.0f, 0.5f);
    // Ticks both shorter and longer than the sample spacing, with 14 ms as one that does not
    // divide evenly into it.
    for (float dt : { 0.005f, 0.014f, 0.02f, 0.04f }) {
        const tSwing other = swing(dt);
        EXPECT_NEAR(other.m_fPeak, base.m_fPeak, 0.1f * base.m_fPeak) << dt;
        EXPECT_NEAR(other.m_fAverageAt80, base.m_fAverageAt80, 0.02f) << dt;
    }

    // A tick of 10 ms takes one sample, as the five-sample average always did.
    tHandMove move;
    // A fresh hand move has five zero samples, so three targets average to 1.2 / 5 = 0.24. The
    // last sample replaces a zero and raises the average by 0.1 / 5 = 0.02 in 0.01 s, a rate of 2.
    angler->m_fTickTime = 0.01f;
    for (float target : { 0.7f, 0.4f, 0.1f }) {
        move.m_fTarget = target;
        angler->AddHandMove(move);
    }
    EXPECT_FLOAT_EQ(move.m_fAverage, (0.7f + 0.4f + 0.1f) * 0.2f);
    EXPECT_FLOAT_EQ(move.m_fRate, 0.1f * 0.2f / 0.01f);
}

TEST_F(Angler, CastLaunchAndArcadeAim)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    // At the origin, facing along z, the target's coordinates can be read directly as distance
    // ahead and height.
    angler->m_vPos = g_vZero;
    angler->m_vAngles = g_vZero;
    // With the hand all the way back the aim is at its near end, 3 units ahead, where the launch
    // animation runs at half speed. At 20 units it runs at full speed.
    angler->m_HandMove.m_fPos = -1.0f;
    angler->CalcTargetPos();
    EXPECT_FLOAT_EQ(angler->m_vArcadeTarget.x, 0.0f);
    EXPECT_FLOAT_EQ(angler->m_vArcadeTarget.y, 0.3f);
    EXPECT_FLOAT_EQ(angler->m_vArcadeTarget.z, 3.0f);
    EXPECT_FLOAT_EQ(angler->GetArcadeLaunchAnimSpeed(), 0.5f);
    const struct
    {
        // The dead zone includes its edges: 0.3 either way still aims straight. Past it the sign
        // turns over, so a positive hand position gives side -1.
        float side;
        int arcadeSide;
    } sides[] = { { 0.3f, 0 }, { -0.3f, 0 }, { 0.31f, -1 }, { -0.31f, 1 } };
    for (const auto& c : sides) {
        angler->m_HandSideMove.m_fPos = c.side;
        angler->CalcTargetPos();
        EXPECT_EQ(angler->m_nArcadeSide, c.arcadeSide) << c.side;
    }
    angler->m_vArcadeTarget = tVect3(0.0f, 0.0f, 20.0f);
    EXPECT_FLOAT_EQ(angler->GetArcadeLaunchAnimSpeed(), 1.0f);

    // Without a rod a launch throws nothing but still ends the hand move.
    angler->UseRod(-1, 0);
    angler->m_byHandMoveActive = 1;
    EXPECT_EQ(angler->Launch(), 0);
    EXPECT_EQ(angler->m_byHandMoveActive, 0);
    // With no rod the queries must still answer: the reel counts as complete and the cast position
    // falls back to the angler's own.
    EXPECT_TRUE(angler->IsReelComplete());
    EXPECT_FLOAT_EQ(angler->GetCastPos().z, angler->m_vPos.z);

    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    // The launch speed comes from how far the lure moved in its last tick. One unit in 0.01 s
    // yields a launch speed of 30; a tick time of 0 must yield 0 rather than a division by zero.
    angler->GetPlayerBait()->m_vTrackMove = tVect3(0.0f, 0.0f, 1.0f);
    angler->GetPlayerBait()->m_fTrackMoveTime = 0.01f;
    EXPECT_FLOAT_EQ(angler->GetLaunchSpeed(), 30.0f);
    angler->GetPlayerBait()->m_fTrackMoveTime = 0.0f;
    EXPECT_EQ(angler->GetLaunchSpeed(), 0.0f) << "no tick yet";
    EXPECT_EQ(angler->Launch(), 1);
    EXPECT_EQ(rod->m_bLaunched, 1);
    EXPECT_EQ(angler->m_byLureLaunched, 1);
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("overhand_cast"), 1);
    // A rod without a lure does not cast.
    rod->SetLure(nullptr);
    EXPECT_EQ(angler->Launch(), 0);
    // The refused launch also clears the marks the launch before it left on the angler and the
    // rod, so neither still counts as cast.
    EXPECT_EQ(angler->m_byLureLaunched, 0);
    EXPECT_EQ(rod->m_bLaunched, 0);
    // The rod throws with the angler's speed and direction.
    rod->SetLure(angler->GetPlayerBait());
    angler->GetPlayerBait()->m_fTrackMoveTime = 0.01f;
    angler->Launch();
    // The angler's angles are zero, so the whole launch speed lies along z.
    EXPECT_FLOAT_EQ(rod->m_pReel->m_vLaunchVel.z, 30.0f);
    angler->m_pRod = rod;
    const auto* rodModel = dynamic_cast<test::cFakeModel*>(rod->m_pModel);
    ASSERT_NE(rodModel, nullptr);
    // Draws are compared with the count before the call, since the model may have been drawn
    // earlier. The rod is made visible first because carried tackle is hidden.
    const size_t rodDraws = rodModel->m_Draws.size();
    rod->SetVisible(1);
    angler->HUD_Draw();
    EXPECT_EQ(rodModel->m_Draws.size(), rodDraws + 1) << "the angler's HUD draws its rod";

    // Reeling waits while the line is tight.
    rod->m_fLineTension = 0.81f;
    rod->m_fRetrieveSpeed = 0.0f;
    angler->ReelLine();
    EXPECT_EQ(rod->m_fRetrieveSpeed, 0.0f) << "no retrieve step";
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("reel_line"), 0);
    // Exactly 0.8 still reels and 0.81 does not, so the limit itself belongs to the slack side.
    rod->m_fLineTension = 0.8f;
    // 12.5 units of line are out for a distance of 5, leaving plenty of slack to bring in.
    test::cAnglerKit::SetLine(rod, 12.5f, 5.0f);
    angler->ReelLine();
    EXPECT_EQ(rod->m_fRetrieveSpeed, 5.0f) << "a slack line comes in fast";
    EXPECT_EQ(rod->m_bLaunched, 0) << "reeling ends the cast";
    const int reelOffs = m_Kit.m_Sounds.Sounds().Stops("reel_line");
    angler->ReelOff();
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Stops("reel_line"), reelOffs + 1);
}

TEST_F(Angler, AResetStartsTheCastOver)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    angler->m_pRod = rod;
    g_pCameraManager->SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    g_pCameraManager->GetFishingCamera()->m_bCinematicActive = 1;
    const int reelOffs = m_Kit.m_Sounds.Sounds().Stops("reel_line");
    // The cast state is dirtied again for each flag, so both kinds of reset have to clear it by
    // themselves.
    for (int flag : { 0, 1 }) {
        angler->m_byLureLaunched = 1;
        angler->m_byHandMoveActive = 1;
        angler->m_HandMove.m_fTarget = 0.7f;
        angler->m_byFishingState = cObjPlayer::AS_REELING;
        cObjPlayer::s_fHandLift = 0.5f;
        EXPECT_EQ(angler->Reset(flag), 1);
        EXPECT_EQ(angler->m_byLureLaunched, 0) << flag;
        EXPECT_EQ(angler->m_byHandMoveActive, 0) << flag;
        EXPECT_EQ(angler->m_fCastTimer, -1.0f) << flag;
        EXPECT_EQ(angler->m_HandMove.m_fTarget, 0.0f) << flag;
        EXPECT_EQ(cObjPlayer::s_fHandLift, 0.0f) << flag;
        // The last index being 2 means the line was rebuilt with bones 0, 1 and 2.
        EXPECT_EQ(rod->m_pReel->m_nLastBone, 2) << "three fresh bones at the tip " << flag;
        EXPECT_EQ(g_pCameraManager->GetFishingCamera()->m_bCinematicActive, 0) << flag;
        // Only a reset with the flag takes the lure out of the water.
        EXPECT_EQ(angler->m_byFishingState, flag ? cObjPlayer::AS_CASTING : cObjPlayer::AS_REELING) << flag;
    }
    // Each of the two resets switches the reeling sound off once, with or without the flag.
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Stops("reel_line"), reelOffs + 2);
}

TEST_F(Angler, ACastPreparedLongEnoughCanLaunch)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    angler->BeginPlayerHandMove();
    // Three ticks of 0.25 s add up to exactly 0.75 s. By then the cast timer has been set to 1 and
    // the launch is allowed.
    angler->m_fTickTime = 0.25f;
    for (int tick = 0; tick < 3; ++tick)
        angler->PrepareCast(1);
    EXPECT_FLOAT_EQ(angler->m_fHandMoveTime, 0.75f);
    EXPECT_EQ(angler->m_fCastTimer, 1.0f);
    EXPECT_TRUE(angler->CanLaunch());
    // Preparation time alone is not enough: half a second of idling withdraws the permission
    // although the cast timer still stands.
    angler->m_fIdleTime = 0.5f;
    EXPECT_FALSE(angler->CanLaunch()) << "the hand has idled";
    angler->EndPlayerHandMove();
    EXPECT_EQ(angler->m_fHandMoveTime, 0.0f);
    EXPECT_EQ(angler->m_byHandMoveActive, 0);
}

TEST_F(Angler, AnInvalidCastClearsTheGuideTextAndSaysWhy)
{
    g_GameTable.MOD_ClParseMessage = RecordHud;
    test::cAnglerKit::Angler()->InvalidHit();
    // InvalidHit has only queued its messages, so clearing here drops older records and the Listen
    // that follows delivers the new ones.
    s_Hud.clear();
    test::cGameWorld::Server().Listen();
    // Other messages may travel in the same batch; only HUD messages are kept so that the
    // positions below are fixed.
    std::erase_if(s_Hud, [](const tHudSent& sent) { return sent.m_nId != SvMsgHUDMessage; });
    ASSERT_EQ(s_Hud.size(), 2u);
    // The empty text with time 0 comes first and clears what was on show; were the order reversed
    // it would wipe out the explanation.
    EXPECT_EQ(s_Hud[0].m_Text, "");
    EXPECT_EQ(s_Hud[0].m_Words, (std::vector<int32_t>{ 3, FloatBits(0.0f), 4, 0x200 }));
    // The spoken text is one of several, so the test accepts whichever was picked but requires it
    // to be from this list.
    const std::vector<std::string> texts = { "Whoops, try that cast again.", "Hey, there's no fish over there.",
                                             "Hmmm... you probably shouldn't cast there.",
                                             "Do you know something I don't?" };
    EXPECT_NE(std::find(texts.begin(), texts.end(), s_Hud[1].m_Text), texts.end()) << s_Hud[1].m_Text;
    EXPECT_EQ(s_Hud[1].m_Words, (std::vector<int32_t>{ 3, FloatBits(4.0f), 5, 1 }));
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("lure_hit"), 1);
}

// ---- places on the boat ----

int SentCount(int id)
{
    // Delivers what is still queued before counting. The count covers everything since s_Hud was
    // last cleared, and needs RecordHud to be installed.
    test::cGameWorld::Server().Listen();
    return int(std::count_if(s_Hud.begin(), s_Hud.end(), [id](const tHudSent& sent) { return sent.m_nId == id; }));
}

TEST_F(Angler, TakingTheFishingPlaceTakesOutTheTackleAndAsksForFish)
{
    cSpawnManager spawns;
    struct tLend
    {
        // The global points at a local object. A destructor resets it even when a failed ASSERT
        // leaves the test early, and since lend is declared after spawns it runs before spawns is
        // destroyed.
        ~tLend() { g_pSpawnManager = nullptr; }
    } lend;
    g_pSpawnManager = &spawns;
    tSpawnPoint near{};
    near.m_vPos = tVect3(4.0f, -3.0f, 20.0f);
    near.m_nId = 5;
    spawns.m_SpawnPoints.Insert(near);
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    // Carried, the rod and the lure are hidden; taken out at the fishing place they show,
    // the rod in the hand and the lure on its line (the HUD's lure view draws it too).
    const auto hidden = [](const cObjEntity* item) { return (item->m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN) != 0; };
    cObjFishingBait* lure = angler->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    // Both are hidden by hand to start as carried tackle, so that showing them must be the work of
    // GoFishing.
    rod->SetVisible(0);
    lure->SetVisible(0);
    angler->m_vPos = tVect3(4.0f, 0.5f, -2.0f);
    angler->m_byHandMoveActive = 1;
    angler->GoFishing();
    EXPECT_FALSE(hidden(rod)) << "the rod taken out shows";
    EXPECT_FALSE(hidden(lure)) << "the lure on the line shows";
    // Reset, the drag keys and the place key still held from the helm are not pressed anew.
    EXPECT_EQ(angler->m_dwPrevActions, 0x70100u);
    EXPECT_EQ(angler->m_byHandMoveActive, 0);
    EXPECT_EQ(angler->m_pRod, rod);
    EXPECT_EQ(rod->m_pLure, angler->GetPlayerBait());
    // The point 22 units along z from the angler is woken for client 0.
    ASSERT_EQ(spawns.m_ActivePoints.GetCount(), 1);
    EXPECT_EQ(spawns.m_SpawnPoints.GetAt(0)->m_nClientCount, 1);
    EXPECT_EQ(spawns.m_SpawnPoints.GetAt(0)->m_nClients[0], 0u);
    EXPECT_EQ(angler->m_byFishingState, cObjPlayer::AS_CASTING);

    // The guide's place asks for no fish.
    test::cAnglerKit::Guide()->GoFishing();
    // Still one client and one active point: had the guide asked as well, the count would have
    // gone up.
    EXPECT_EQ(spawns.m_SpawnPoints.GetAt(0)->m_nClientCount, 1);
    EXPECT_EQ(spawns.m_ActivePoints.GetCount(), 1);

    // Taking the helm ends the cast and puts the tackle away.
    angler->m_byLureLaunched = 1;
    angler->GoDriving();
    EXPECT_EQ(angler->m_byLureLaunched, 0);
    EXPECT_EQ(angler->m_pRod, nullptr);
    EXPECT_EQ(rod->m_pLure, nullptr);
    EXPECT_TRUE(hidden(rod)) << "the rod put away is carried hidden";
    EXPECT_TRUE(hidden(lure)) << "and so is its lure";
    EXPECT_EQ(angler->m_dwPrevActions, 0u);
    EXPECT_EQ(angler->m_byFishingState, cObjPlayer::AS_DRIVING);
}

TEST_F(Angler, APlaceChangeIsRefusedInAFightAndWithAFishInHand)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    g_GameTable.MOD_ClParseMessage = RecordHud;
    // Delivers what the setup queued and then clears it, so the count below holds only the
    // questions from the two requests.
    test::cGameWorld::Server().Listen();
    s_Hud.clear();
    angler->m_byFighting = 1;
    EXPECT_EQ(g_pGameServer->ChangePlayerPos(0, PLAYER_DRIVING, 0), 0);
    EXPECT_EQ(g_pGameServer->ChangePlayerPos(0, PLAYER_SITTING, 0), 0);
    EXPECT_EQ(SentCount(SvMsgAskCutLine), 2) << "one question a request";

    test::cPosedModel posed({ "Catch", "Idle" });
    const test::tLendModel lend(angler, &posed);
    ASSERT_EQ(posed.m_Machine.GotoState("Catch"), 1);
    s_Hud.clear();
    // The fight is still on here, yet no question goes out: the catch is checked before the fight,
    // and the refusal ends there.
    EXPECT_EQ(angler->CanChangePos(), 0);
    EXPECT_EQ(SentCount(SvMsgAskCutLine), 0) << "refused silently";
    angler->m_byFighting = 0;
    ASSERT_EQ(posed.m_Machine.GotoState("Idle"), 1);
    // With neither a fight nor a catch the change is allowed, so the refusals above came from
    // those two alone.
    EXPECT_EQ(angler->CanChangePos(), 1);
}

TEST_F(Angler, TurnInputStepsTheBoatOnlyPastTheDeadZone)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjBaseBoat* boat = test::cAnglerKit::Boat();
    ASSERT_EQ(g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 1), 1);
    // A full second per frame makes one turn step large enough to read.
    boat->m_fFrameTime = 1.0f;
    const struct
    {
        // The rows build on each other from 0.5. Inputs of 0.05 either way do nothing. -0.06 moves
        // the boat by 0.1 to 0.6, and 0.5 moves it back by the same 0.1, so the input gives the
        // direction and not the size of the step.
        float turn, turnPos;
    } cases[] = { { 0.05f, 0.5f }, { -0.05f, 0.5f }, { -0.06f, 0.6f }, { 0.5f, 0.5f } };
    for (const auto& c : cases) {
        angler->UpdateCommandTurn(c.turn);
        EXPECT_NEAR(boat->m_fTurnPos, c.turnPos, 1e-6f) << c.turn;
    }
    // With the turn block, commands turn nothing and outside angles do not apply.
    angler->m_byTurnBlock = 1;
    float turn = -1.0f;
    tUserCmd command = Command(0);
    // Word 1 of the command carries the turn as float bits; -1 is far beyond the dead zone, so
    // only the block can stop it.
    memcpy(&command.m_anWords[1], &turn, sizeof(turn));
    angler->ClientCommand(&command);
    EXPECT_NEAR(boat->m_fTurnPos, 0.5f, 1e-6f);
    const tVect3 before = angler->m_vAngles;
    const tVect3 other(0.0f, 77.0f, 0.0f);
    angler->SetAngle(&other);
    EXPECT_EQ(angler->m_vAngles.y, before.y);

    const struct
    {
        // Angles are brought into the range from 0 up to but not including 360: -30 becomes 330,
        // 725 loses two full turns to give 5, and 360 itself becomes 0.
        float angle, norm;
    } angles[] = { { -30.0f, 330.0f }, { 725.0f, 5.0f }, { 360.0f, 0.0f }, { 12.5f, 12.5f } };
    for (const auto& c : angles) {
        angler->m_vAngles = tVect3(c.angle, c.angle, c.angle);
        const tVect3 norm = angler->GetNormAngle();
        EXPECT_FLOAT_EQ(norm.y, c.norm) << c.angle;
        EXPECT_FLOAT_EQ(norm.x, c.norm) << c.angle;
    }
}

} // namespace

TEST_F(Angler, AHookSetNeedsABitingFishAQuickHandAndTheSlackIn)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    cObjBaseFish fish;
    // The fish is given the brain and the test does not delete it; the pointer is kept only to add
    // and remove hook tasks.
    auto* brain = new cAiBrainMod;
    fish.AdoptBrain(brain);
    rod->m_pReel->m_fLineLen = 10.0f;
    // slack: throw distance minus line out; answer: the fish's reply to the hook set, -1
    // without its set-hook task, else from the time left in a 3 s window.
    const struct { bool biting; float slack; float answer; float window; bool fights; float windowAfter; } cases[] = {
        { false, 0.0f, 1.0f, 2.0f, false, 2.0f },   // nothing bites: the window stays
        { true, -1.0f, 1.0f, 2.0f, false, 2.0f },   // a unit of slack out
        { true, -0.5f, -1.0f, 2.0f, false, -2.0f }, // the hook does not hold
        { true, -0.5f, 0.5f, 2.0f, true, -2.0f },   // set inside the window
        { true, 0.0f, 1.0f, -1.0f, true, -1.0f },   // set with no window running
    };
    for (const auto& c : cases) {
        angler->m_byFighting = 0;
        angler->GetPlayerBait()->m_pBiteFish = c.biting ? &fish : nullptr;
        test::cAnglerKit::SetLine(rod, 10.0f, 10.0f + c.slack);
        // A task left from the row before would answer for this one, so all set-hook tasks are
        // removed. Each removal changes the list, hence the new lookup every time.
        for (cAiTaskMod* hook = brain->GetTask(TASK_SETHOOK, brain->m_ActiveTasks); hook;
             hook = brain->GetTask(TASK_SETHOOK, brain->m_ActiveTasks))
            brain->RemoveTask(hook);
        if (c.answer >= 0.0f)
            test::HoldHook(brain, 1.5f - 1.5f * c.answer);
        angler->m_fHookLength = c.window;
        // The commands below add -0.2 to the target in each pass; starting from 0 keeps the rows
        // independent.
        angler->m_HandMove.m_fTarget = 0.0f;
        EXPECT_FALSE(angler->CanSetHook(0.19f)) << "too slow a hand";
        // CanSetHook looks at the hand and the bite only. In the row with a full unit of slack it
        // still says yes, and it is the command itself that then refuses to set the hook.
        EXPECT_EQ(angler->CanSetHook(-0.2f), c.biting);
        test::cAnglerKit::MOD_SvClientCommand(angler, 0, -0.2f);
        EXPECT_EQ(angler->m_byFighting, c.fights ? 1 : 0) << c.slack << " " << c.answer;
        // A decided hook set turns the window length negative, 2 to -2, which UpdateClientData
        // then reports once. Where nothing was tried the window keeps running, and -1, no window,
        // stays as it is.
        EXPECT_EQ(angler->m_fHookLength, c.windowAfter) << c.slack << " " << c.answer;
        if (c.fights) {
            EXPECT_EQ(angler->m_fHookStrength, c.answer);
            EXPECT_EQ(angler->m_fEscapeTimer, 5.0f);
        }
    }
    // The fish is a local of this test while the bait outlives it, so the bait must let go of it
    // first.
    angler->GetPlayerBait()->m_pBiteFish = nullptr;
    angler->m_byFighting = 0;
}

TEST_F(Angler, TheFightTurnsTheAnglerAlongTheBoatAndTestsTheLine)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cObjBaseBoat* boat = test::cAnglerKit::Boat();
    cObjFishingRod* rod = Equip(tVect3(0.0f, 0.0f, 5.0f));
    cObjBaseFish fish;
    angler->GetPlayerBait()->m_pBiteFish = &fish;
    angler->m_byFighting = 1;
    angler->m_fHookStrength = 4.0f;
    // Far longer than the ticks of the first part, so the line test cannot fire while the turning
    // is checked.
    angler->m_fEscapeTimer = 100.0f;
    cObjPlayer::s_bEscapeTest = 1;
    boat->m_vAngles = g_vZero;
    // The fish's place from the angler and the boat's turn position it gives.
    const struct { tVect3 at; float turn; } places[] = {
        { { 0.0f, 0.0f, 10.0f }, 0.5f },     // straight ahead
        { { 10.0f, 0.0f, 0.0f }, 0.1666667f }, // 90 degrees to one side
        { { -10.0f, 0.0f, 0.0f }, 0.8333333f },
        { { 0.0f, 0.0f, -10.0f }, 0.0f },    // behind: beyond 135 degrees
    };
    for (const auto& p : places) {
        fish.m_vPos = VecSum(angler->m_vPos, p.at);
        angler->Update(0.01f);
        EXPECT_NEAR(boat->m_fTurnPos, p.turn, 1e-5f) << p.at.x << " " << p.at.z;
    }

    // Every 5 s the line tells: slack lets the fish throw the hook, a tight line breaks.
    const struct { float tension; const char* said; } lines[] = {
        { 0.2f, "The fish has thrown the hook." }, { 0.5f, nullptr }, { 0.9f, "The line broke." } };
    test::cClientMessages heard;
    g_pGameServer->BeginMessage("tkhide");
    g_pGameServer->AddMessage("tk01", nullptr);
    const auto said = [&heard] {
        test::cGameWorld::Server().Listen();
        return heard.TakeVoiced();
    };
    // Takes away whatever was voiced during the setup, so the first row starts with nothing
    // pending.
    said();
    for (const auto& l : lines) {
        rod->m_fLineTension = l.tension;
        // The first tick leaves 0.04 s, so nothing may be said yet. The second runs the timer out,
        // makes the test once and starts the next 5 s.
        angler->m_fEscapeTimer = 0.05f;
        angler->Update(0.01f);
        EXPECT_TRUE(said().empty()) << "the timer runs";
        angler->Update(0.05f);
        EXPECT_EQ(angler->m_fEscapeTimer, 5.0f);
        EXPECT_EQ(said(), l.said ? std::vector<std::string>{ l.said } : std::vector<std::string>{}) << l.tension;
    }
    // The menu's "BlockEscape" holds the test off: on slack line the fish keeps the hook
    // until the command comes again.
    cMenuManager menus;
    rod->m_fLineTension = 0.2f;
    // The command switches the test over each time it comes. The first pass turns it off, so
    // nothing is said; the second turns it on again and the slack line is reported.
    for (const char* thrown : { static_cast<const char*>(nullptr), "The fish has thrown the hook." }) {
        menus.MenuLocalExec("BlockEscape");
        angler->m_fEscapeTimer = 0.01f;
        // The timer runs out in the first of three ticks and restarts at 5 s, so one message at
        // most can come of them.
        for (int tick = 0; tick < 3; ++tick)
            angler->Update(0.05f);
        EXPECT_EQ(said(), thrown ? std::vector<std::string>{ thrown } : std::vector<std::string>{});
        // The lost hook is only announced by the tick: the fight flag and the fish on the bait are
        // unchanged even after the message.
        EXPECT_EQ(angler->m_byFighting, 1);
        EXPECT_EQ(angler->GetPlayerBait()->m_pBiteFish, &fish);
    }
    EXPECT_EQ(cObjPlayer::s_bEscapeTest, 1);
    g_pGameServer->ClearMessages();
    angler->GetPlayerBait()->m_pBiteFish = nullptr;
    angler->m_byFighting = 0;
}

TEST_F(Angler, TheClientHearsItsPlaceItsLureAndTheCutLineQuestion)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::cClientMessages heard;
    test::cGameWorld::Server().Listen();
    heard.Clear();
    ASSERT_TRUE(g_pGameServer->ChangePlayerPos(0, PLAYER_FISHING, 1));
    angler->LureInWater(1);
    angler->m_byFighting = 1;
    // Taking the fishing place marks the reset button as already held. The empty command releases
    // it, so the next one counts as a press and asks the question.
    test::cAnglerKit::MOD_SvClientCommand(angler, 0);
    test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_RESET);
    angler->m_byFighting = 0;
    angler->InvalidHit();
    test::cGameWorld::Server().Listen();

    const std::vector<tMsgPlayerPos> places = heard.Of<tMsgPlayerPos>();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].m_byValue, PLAYER_FISHING);
    const std::vector<tMsgSvLureInWater> lure = heard.Of<tMsgSvLureInWater>();
    ASSERT_EQ(lure.size(), 1u);
    EXPECT_EQ(lure[0].m_byValue, 1);
    EXPECT_EQ(heard.Of<tMsgAskCutLine>().size(), 1u);
    const std::vector<tMsgHUDMessage> hud = heard.Of<tMsgHUDMessage>();
    // An invalid cast sends two HUD messages: an empty one that clears the text, then the
    // explanation, shown for 4 s at position 3.
    ASSERT_EQ(hud.size(), 2u);
    EXPECT_STREQ(hud[0].m_Text.Get(), "");
    EXPECT_EQ(hud[1].m_nPosition, 3);
    EXPECT_EQ(hud[1].m_fTime, 4.0f);
}

// The arcade arrow shows at the cast target only with the arcade option on, the hand move
// running, the angler in the fishing seat and an arrow model to draw.
TEST_F(Angler, TheArcadeArrowNeedsAllFourConditions)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    cAiManager ai;
    // The manager and the arcade option are shared with the rest of the process, so both are saved
    // here and restored at the end.
    cAiManager* const previous = g_pAiManager;
    g_pAiManager = &ai;
    test::cFakeModel arrow;
    const uint8_t arcade = g_GameSettings.m_byArcade;
    const struct
    {
        // The first row meets all the conditions. Each other row breaks exactly one, with the seat
        // tried at both wrong places, so a failure points to the condition that was missed.
        uint8_t arcade;
        uint8_t handMove;
        uint8_t place;
        bool model;
        bool drawn;
    } cases[] = {
        { 1, 1, cObjPlayer::PLACE_FISHING, true, true },   { 0, 1, cObjPlayer::PLACE_FISHING, true, false },
        { 1, 0, cObjPlayer::PLACE_FISHING, true, false },  { 1, 1, cObjPlayer::PLACE_DRIVING, true, false },
        { 1, 1, cObjPlayer::PLACE_SITTING, true, false },  { 1, 1, cObjPlayer::PLACE_FISHING, false, false },
    };
    for (const auto& c : cases) {
        g_GameSettings.m_byArcade = c.arcade;
        angler->m_byHandMoveActive = c.handMove;
        angler->m_byPlace = c.place;
        ai.m_pArcadeArrow = c.model ? &arrow : nullptr;
        angler->m_fTickTime = 0.05f;
        angler->m_vArcadeTarget = tVect3(1.0f, 0.3f, 7.0f);
        arrow.m_Updates.clear();
        arrow.m_Draws.clear();
        // Moved to the origin before each call, so a draw at the target proves that DrawTarget
        // placed the arrow in this pass.
        arrow.m_vPos = g_vZero;
        angler->DrawTarget();
        const std::string what = std::to_string(c.arcade) + std::to_string(c.handMove) + std::to_string(c.place)
                                 + std::to_string(c.model);
        ASSERT_EQ(arrow.m_Draws.size(), c.drawn ? 1u : 0u) << what;
        if (!c.drawn) {
            // An arrow that is not drawn must not be advanced either, or its animation would run
            // on while hidden.
            EXPECT_TRUE(arrow.m_Updates.empty()) << what;
            continue;
        }
        EXPECT_EQ(arrow.m_Updates, std::vector<float>{ 0.05f }) << "advanced by the tick";
        EXPECT_EQ(arrow.m_Draws[0].m_vPos.z, 7.0f) << "drawn at the target";
        EXPECT_EQ(arrow.m_Draws[0].m_vPos.x, 1.0f);
    }
    // The arrow is declared after the manager and so is destroyed before it; the manager must not
    // be left holding its address.
    ai.m_pArcadeArrow = nullptr;
    g_GameSettings.m_byArcade = arcade;
    g_pAiManager = previous;
}
