#pragma once
// The fifteen fish tasks. Each class answers its type and name here; their
// behaviour is filled in with the routine, attack, fight and catch of the fish.

#include "game/fish/tasks/AiTaskMod.h"

// Every task but the catch and the dive jump reports its end to the brain.
template <int Type, class Base = cAiTaskMod, bool Reports = true>
class cAiTaskKind : public Base
{
public:
    int32_t GetType() const override { return Type; }
    void End() override
    {
        if constexpr (Reports)
            this->EndAndReport();
        else
            cAiTaskMod::End();
    }
};

class cAiTaskMod_GoTo : public cAiTaskKind<TASK_GOTO>
{
public:
    // The body-state machine's switch for the walk type's updates.
    bool m_bCanUpdateWalk = true;
};
class cAiTaskMod_Eat : public cAiTaskKind<TASK_EAT> {};
class cAiTaskMod_Rest : public cAiTaskKind<TASK_REST, cAiTaskMod_Eat> {};
class cAiTaskMod_Hide : public cAiTaskKind<TASK_HIDE> {};
class cAiTaskMod_Attack : public cAiTaskKind<TASK_ATTACK> {};
class cAiTaskMod_Wonder : public cAiTaskKind<TASK_WONDER, cAiTaskMod_Attack> {};
class cAiTaskMod_Run : public cAiTaskKind<TASK_RUN> {};
class cAiTaskMod_Charge : public cAiTaskKind<TASK_CHARGE, cAiTaskMod_Run> {};
class cAiTaskMod_Jump : public cAiTaskKind<TASK_JUMP, cAiTaskMod_Run> {};
class cAiTaskMod_LayTired : public cAiTaskKind<TASK_LAYTIRED> {};
class cAiTaskMod_Turn : public cAiTaskKind<TASK_TURN> {};
class cAITaskMod_Catch : public cAiTaskKind<TASK_CATCH, cAiTaskMod, false> {};
class cAiTaskMod_SetHook : public cAiTaskKind<TASK_SETHOOK> {};
class cAiTaskMod_Reject : public cAiTaskKind<TASK_REJECT, cAiTaskMod_Turn> {};
class cAiTaskMod_DJump : public cAiTaskKind<TASK_DJUMP, cAiTaskMod, false> {};
