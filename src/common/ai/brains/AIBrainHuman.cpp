/*
 * Fills two kinds of brain with tasks made by their registered names, and decides when the human
 * one runs them. The human brain refreshes its senses every tick but updates tasks only while its
 * idle timer is below the limit, which ForceActivate resets. The flyer adds its tasks and keeps
 * the base update.
 */
#include "common/ai/brains/AIBrainHuman.h"

#include "common/ai/senses/AISenses.h"
#include "engine/object/ObjEntity.h"

cModelReplicator cAIBrain_Human::s_Replicator("Brain_Human", &cAIBrain_Human::CreateModel, &cAIBrain::s_Replicator);
cModelReplicator cAIBrain_Flyer::s_Replicator("Brain_Flyer", &cAIBrain_Flyer::CreateModel, &cAIBrain::s_Replicator);

namespace {
// The idle task comes last, so that the first six keep their places in the list and the save.
constexpr const char* kHumanTasks[] = { "Task_Follow", "Task_Strafe",     "Task_GoTo", "Task_LookAt",
                                        "Task_FireAt", "Task_GoToFacing", "Task_Idle" };
constexpr float kSightDegrees = 120.0f;
constexpr float kSightRange = 50.0f;
}

void* cAIBrain_Human::CreateModel()
{
    return new cAIBrain_Human;
}

void* cAIBrain_Flyer::CreateModel()
{
    return new cAIBrain_Flyer;
}

void cAIBrain_Flyer::Init(cObjEntity* owner)
{
    cAIBrain::Init(owner);
    for (const char* name : { "Task_FlyTo", "Task_FlyOnPath", "Task_FlyModelCamera", "Task_FlyLookAt" })
        AddTask(CreateInstanceByName<cAITask>(name));
}

void cAIBrain_Human::Init(cObjEntity* owner)
{
    // Must come first: it sets the owner that the tasks and the sense reach through the brain.
    cAIBrain::Init(owner);
    for (const char* name : kHumanTasks)
        AddTask(CreateInstanceByName<cAITask>(name));
    if (cAISense_Sight* sight = CreateInstanceByName<cAISense_Sight>("Sense_Sight")) {
        sight->SetFOV(kSightDegrees, kSightRange);
        AddSense(sight);
    }
}

void cAIBrain_Human::Update(float dt)
{
    // Signals last one tick: the list is emptied and the senses fill it before the tasks run.
    m_SenseSignals.clear();
    UpdateSenses(dt);
    // No entity class of the game is noticeable yet, so signals never wake the brain.
    m_fIdleTimer += dt;
    // Timer and limit both start at 20, so a new brain's tasks wait for ForceActivate. After
    // ForceActivate(5) they run until the added ticks reach 5 seconds; 0 puts them to sleep at
    // once.
    if (m_fIdleTimer < m_fIdleLimit || m_fIdleLimit < 0.0f)
        UpdateTasks(dt);
}

void cAIBrain_Human::ForceActivate(float seconds)
{
    m_fIdleTimer = 0.0f;
    m_fIdleLimit = seconds;
}

bool cAIBrain_Human::GameSave(cStream* stream)
{
    // The timer and limit follow the base data, so a loaded brain resumes with the same waking
    // time left.
    return cAIBrain::GameSave(stream) && AIWrite(stream, &m_fIdleTimer, 4) && AIWrite(stream, &m_fIdleLimit, 4);
}

bool cAIBrain_Human::GameLoad(cStream* stream)
{
    return cAIBrain::GameLoad(stream) && AIRead(stream, &m_fIdleTimer, 4) && AIRead(stream, &m_fIdleLimit, 4);
}
