/*
 * Checks how an effect owns and calls its modifiers. Attaching hands a modifier over to the
 * effect, and a phase then calls those whose phases flag it, in the order attached. A noting
 * modifier writes its calls and its own deletion to a log outside the effect, and the tests
 * compare that log.
 */
#include "engine/fx/mods/ModBase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/fx/FXBase.h"

namespace {

// A modifier that notes its calls and answers as it is told.
class cNotingMod : public cModBase
{
public:
    cNotingMod(uint32_t flags, std::vector<std::string>* log, const char* tag, int32_t answer = 0)
        : m_pLog(log), m_pszTag(tag), m_nAnswer(answer)
    {
        // phases belongs to the base class, so it can't be set in the initialiser list.
        phases = flags;
    }
    ~cNotingMod() override { m_pLog->push_back(std::string(m_pszTag) + " deleted"); }
    int32_t Init() override { return Note("Init"); }
    int32_t Update(float dt) override { return Note("Update"); }
    int32_t Draw() override { return Note("Draw"); }
    // Notes the particle index and answers as told, but never writes params; the values a test
    // puts there stay.
    int32_t Do() override
    {
        Note("Do " + std::to_string(particleIndex));
        return m_nAnswer;
    }

    int32_t Note(const std::string& what)
    {
        m_pLog->push_back(std::string(m_pszTag) + " " + what);
        return 0;
    }

    std::vector<std::string>* m_pLog;
    const char* m_pszTag;
    int32_t m_nAnswer;
};

} // namespace

TEST(ModBase, PhasesCallTheirModifiersInAttachmentOrder)
{
    // Outlives the effect below, because the modifiers still write to it while being deleted.
    std::vector<std::string> log;
    {
        cFXBase fx;
        auto* first = new cNotingMod(FXMODPHASE_INIT | FXMODPHASE_FORCE | FXMODPHASE_EMISSION, &log, "a", -1);
        auto* second = new cNotingMod(FXMODPHASE_UPDATE | FXMODPHASE_FORCE | FXMODPHASE_EMISSION | FXMODPHASE_DRAW, &log, "b");
        auto* third = new cNotingMod(FXMODPHASE_COLLISION | FXMODPHASE_INIT, &log, "c");
        ASSERT_TRUE(FXModsAttach(&fx, first));
        ASSERT_TRUE(FXModsAttach(&fx, second));
        ASSERT_TRUE(FXModsAttach(&fx, third));
        EXPECT_EQ(first->owner, &fx);

        FXModsInit(&fx);
        FXModsUpdate(&fx, 0.1f);
        // Only the first emission modifier is ever asked; its refusal stands.
        cModBase* emitter = FXFirstMod(&fx, FXMODPHASE_EMISSION);
        ASSERT_EQ(emitter, first);
        // The emitter is passed the 0.25 in params[0], and its answer of -1 comes back unchanged.
        EXPECT_EQ(FXModEmit(emitter, 4, 0.25f), -1);
        EXPECT_FLOAT_EQ(first->params[0], 0.25f);
        // Forces add up whatever Do answered; an unwritten vector adds its old value.
        first->params[0] = 1.0f;
        second->params[1] = 2.0f;
        tVect3 accel(0.0f, 0.0f, 0.5f);
        // Each call adds a's x of 1 and b's y of 2 though a answers -1; two calls give 2 and 4,
        // and z keeps its 0.5.
        FXModsForce(&fx, 7, &accel);
        FXModsForce(&fx, 8, &accel);
        EXPECT_FLOAT_EQ(accel.x, 2.0f);
        EXPECT_FLOAT_EQ(accel.y, 4.0f);
        EXPECT_FLOAT_EQ(accel.z, 0.5f);
        EXPECT_TRUE(FXModsCollide(&fx, 9));
        FXModsDraw(&fx);
        EXPECT_EQ(log, (std::vector<std::string>{ "a Init", "c Init", "b Update", "a Do 4", "a Do 7", "b Do 7", "a Do 8",
                                                  "b Do 8", "c Do 9", "b Draw" }));
        // Cleared inside the block so that only the deletions at its end are compared.
        log.clear();
    }
    // The effect deletes all of them, without their Destroy.
    EXPECT_EQ(log, (std::vector<std::string>{ "a deleted", "b deleted", "c deleted" }));
}

TEST(ModBase, AnEffectHoldsEightModifiers)
{
    std::vector<std::string> log;
    cFXBase fx;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(FXModsAttach(&fx, new cNotingMod(0, &log, "m")));
    // A refused modifier is deleted by the attach itself, so the caller must not use or delete it
    // afterwards.
    EXPECT_FALSE(FXModsAttach(&fx, new cNotingMod(0, &log, "ninth")));
    EXPECT_EQ(fx.modCount, 8);
    EXPECT_EQ(log, std::vector<std::string>{ "ninth deleted" });
    EXPECT_FALSE(FXModsCollide(&fx, 0));
    EXPECT_EQ(FXFirstMod(&fx, FXMODPHASE_EMISSION), nullptr);
    FXModsDelete(&fx);
    EXPECT_EQ(fx.modCount, 0);
    EXPECT_EQ(fx.mods[0], nullptr);
}

TEST(ModBase, ModifiersAreMadeByTheirClassId)
{
    cModBase* base = CreateModifier(CLASSID_CMODBASE);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->classId, 1120610);
    EXPECT_EQ(base->phases, 0u);
    EXPECT_EQ(base->input, nullptr);
    EXPECT_EQ(base->Do(), 0);
    delete base;
    // An effect's class id is not a modifier's and makes nothing.
    EXPECT_EQ(CreateModifier(CLASSID_CFXPS), nullptr);
    static_assert(sizeof(cModBase::input) == sizeof(void*), "the input slot holds a whole pointer");
}
