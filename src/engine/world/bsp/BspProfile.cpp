/*
 * Keeps a stack of logged-in users and a table of counters, and prints both as reports. BspLogin
 * and BspLogout move the current user, and the inline BspCount in the header raises counters in
 * that user's row, so a login must come before the work it is meant to cover. Slot 0 of a row
 * counts logins and slot k + 1 counts label k. BspUsersReport prints totals, while BspLogCounters
 * prints differences against the totals it remembered from its previous line. All of this is plain
 * global state without any locking.
 */
#include "engine/world/bsp/BspProfile.h"

#include "engine/core/debug/DebugSystem.h"

// Indexed by eBspUser, so the order must follow the enum.
const char* const g_apszBspUsers[BSP_USERS] = { "AI",       "PHYSICS", "LIGHT", "SOUND",
                                                "PATHFIND", "SHOOT",   "BSP",   "ANONYMOUS" };

// Indexed by eBspLabel. A label added to the enum needs its text at the same place here; a text
// left out would leave a null pointer at the end for the reports to print.
const char* const g_apszBspLabels[BSP_LABELS] = {
    "Draw()",           "GetLeaf()",          "GetZone()",           "GetContent()",
    "EntSeeEnt()",      "EntSeeEnt(eyes)",    "EntsInBound()",       "AIsInBound()",
    "ModelsInBound()",  "BreakableInBound()", "LeafsInBound()",      "SurfsInBound()",
    "LightSurfsInBound()", "ProjSurfsInBound()", "CollSurfsInBound()", "CollDataInBound()",
    "EntInWater()",     "RayHit(in)",         "RayHit(in,out)",      "Point2Point(flags)",
    "Point2Point(bsp)", "PointInSolid()",     "SetHitCache()",       "HitCache()",
    "DirShadow()",      "PointShadowFake()",  "CircleShadow()",      "BoxShadow()",
};

int bspprofile::g_nCurrent = BSP_USER_ANONYMOUS;
uint32_t bspprofile::g_aadwCounters[BSP_USERS][BSP_LABELS + 1];

namespace {

constexpr int kCounters = BSP_LABELS + 1;

// This and s_aadwCounters are references to the header's globals, not copies, so the inline count
// and the functions here work on the same data.
int& s_nCurrent = bspprofile::g_nCurrent;
int s_anStack[BSP_LOGIN_DEPTH];
int s_nDepth = 0;
bool s_bOverflowLogged = false;
auto& s_aadwCounters = bspprofile::g_aadwCounters;
uint32_t s_adwPrevious[BSP_LABELS];

bool IsUser(int user)
{
    return user >= 0 && user < BSP_USERS;
}

uint32_t Total(int label)
{
    uint32_t total = 0;
    for (int user = 0; user < BSP_USERS; ++user)
        total += s_aadwCounters[user][label + 1];
    return total;
}

} // namespace

void BspLogin(int user)
{
    if (!IsUser(user))
        return;
    if (s_nDepth >= BSP_LOGIN_DEPTH) {
        if (!s_bOverflowLogged)
            Printf(CH_BSP, "%d logins are held: the login of %s and any further one are ignored\n",
                   BSP_LOGIN_DEPTH, g_apszBspUsers[user]);
        s_bOverflowLogged = true;
        return;
    }
    s_anStack[s_nDepth++] = user;
    s_nCurrent = user;
    ++s_aadwCounters[user][0];
}

void BspLogout(int user)
{
    // Logins must be undone in reverse order. After AI and then PHYSICS, a logout of AI is
    // refused; a logout of PHYSICS makes AI current again.
    if (user != s_nCurrent) {
        Printf(CH_BSP, "invalid logout attempted by %s; current login %s !!!\n",
               IsUser(user) ? g_apszBspUsers[user] : "?", g_apszBspUsers[s_nCurrent]);
        return;
    }
    // ANONYMOUS is also current when nobody is logged in, so its logout can arrive with an empty
    // stack; the test keeps the depth from going negative.
    if (s_nDepth > 0)
        --s_nDepth;
    s_nCurrent = s_nDepth < 1 ? int(BSP_USER_ANONYMOUS) : s_anStack[s_nDepth - 1];
}

void BspResetUser(int user)
{
    if (!IsUser(user))
        return;
    // Clears the login count in slot 0 along with the label counters, but leaves the login stack
    // alone.
    for (uint32_t& counter : s_aadwCounters[user])
        counter = 0;
}

void BspResetLogins()
{
    s_nDepth = 0;
    s_nCurrent = BSP_USER_ANONYMOUS;
    // Lets the next overflow be logged again.
    s_bOverflowLogged = false;
}

void BspUsersReport()
{
    guard(BspUsersReport);
    Printf(CH_BSP, "=========== bsp users report ==========\n");
    for (int label = 0; label < BSP_LABELS; ++label) {
        const uint32_t total = Total(label);
        if (!total) {
            // Cleared since the previous line: the next one counts from 0.
            s_adwPrevious[label] = 0;
            continue;
        }
        // The percentages below are shares of this total: 75 calls out of 300 print as 25.00%.
        // Users without a call are left out.
        Printf(CH_BSP, " *** %s = %d\n", g_apszBspLabels[label], int(total));
        for (int user = 0; user < BSP_USERS; ++user)
            if (const uint32_t count = s_aadwCounters[user][label + 1])
                Printf(CH_BSP, "\t%s = %.2f%%\n", g_apszBspUsers[user], double(count) * 100.0 / double(total));
    }
    Printf(CH_BSP, " log sessions:\n");
    for (int user = 0; user < BSP_USERS; ++user)
        if (const uint32_t logins = s_aadwCounters[user][0])
            Printf(CH_BSP, " %s = %d\n", g_apszBspUsers[user], int(logins));
    Printf(CH_BSP, "==========================================\n");
    unguard;
}

void BspLogCounters()
{
    guard(BspLogCounters);
    Printf(CH_BSP, "LOG:");
    for (int label = 0; label < BSP_LABELS; ++label) {
        const uint32_t total = Total(label);
        if (!total) {
            // Cleared since the previous line: the next one counts from 0.
            s_adwPrevious[label] = 0;
            continue;
        }
        // Counters cleared by a new level start the difference again from 0.
        const uint32_t previous = s_adwPrevious[label] <= total ? s_adwPrevious[label] : 0;
        // With 40 remembered and a total of 55 this prints 15. If the counters were cleared and
        // now stand at 10, the remembered 40 is dropped and 10 is printed.
        Printf(CH_NONE, "  %s=%d", g_apszBspLabels[label], int(total - previous));
        s_adwPrevious[label] = total;
    }
    Printf(CH_NONE, "\n");
    unguard;
}

int BspCurrentUser()
{
    return s_nCurrent;
}

uint32_t BspCounter(int user, int counter)
{
    return IsUser(user) && counter >= 0 && counter < kCounters ? s_aadwCounters[user][counter] : 0;
}

