#pragma once
// Access profiling of the level: who asks the level what, and how often.
//  - A caller running a block of work logs in as one of eight users and logs
//    out as the same user; every profiled level operation raises its label's
//    counter for the current user (ANONYMOUS when nobody is logged in).
//  - One set of counters for the process, shared by both sides of the level;
//    the level's member initialisation clears it. No query result depends on it.
//  - The login stack holds 1024 logins; one more is ignored and logged once.

#include <cstdint>

// Profiling users of the level.
enum eBspUser : int
{
    BSP_USER_AI = 0,
    BSP_USER_PHYSICS = 1,
    BSP_USER_LIGHT = 2,
    BSP_USER_SOUND = 3,
    BSP_USER_PATHFIND = 4,
    BSP_USER_SHOOT = 5,
    BSP_USER_BSP = 6,
    BSP_USER_ANONYMOUS = 7,
    BSP_USERS = 8,
};

// The profiled operations; label k counts in counter k + 1 of a user.
enum eBspLabel : int
{
    BSP_LABEL_DRAW = 0,
    BSP_LABEL_GET_LEAF,
    BSP_LABEL_GET_ZONE,
    BSP_LABEL_GET_CONTENT,
    BSP_LABEL_ENT_SEE_ENT,
    BSP_LABEL_ENT_SEE_ENT_EYES,
    BSP_LABEL_ENTS_IN_BOUND,
    BSP_LABEL_AIS_IN_BOUND,
    BSP_LABEL_MODELS_IN_BOUND,
    BSP_LABEL_BREAKABLE_IN_BOUND,
    BSP_LABEL_LEAFS_IN_BOUND,
    BSP_LABEL_SURFS_IN_BOUND,
    BSP_LABEL_LIGHT_SURFS_IN_BOUND,
    BSP_LABEL_PROJ_SURFS_IN_BOUND,
    BSP_LABEL_COLL_SURFS_IN_BOUND,
    BSP_LABEL_COLL_DATA_IN_BOUND,
    BSP_LABEL_ENT_IN_WATER,
    BSP_LABEL_RAY_HIT_IN,
    BSP_LABEL_RAY_HIT_IN_OUT,
    BSP_LABEL_POINT2POINT_FLAGS,
    BSP_LABEL_POINT2POINT_BSP,
    BSP_LABEL_POINT_IN_SOLID,
    BSP_LABEL_SET_HIT_CACHE,
    BSP_LABEL_HIT_CACHE,
    BSP_LABEL_DIR_SHADOW,
    BSP_LABEL_POINT_SHADOW_FAKE,
    BSP_LABEL_CIRCLE_SHADOW,
    BSP_LABEL_BOX_SHADOW,
    BSP_LABELS,
};

constexpr int BSP_LOGIN_DEPTH = 1024;

// The names as the reports print them.
extern const char* const g_apszBspUsers[BSP_USERS];
extern const char* const g_apszBspLabels[BSP_LABELS];

// Makes the user current, pushes it and counts the login; a number outside 0..7 is ignored.
void BspLogin(int user);
// Pops the login of the current user; any other user is refused with a log line.
void BspLogout(int user);
// The user's 29 counters to 0.
void BspResetUser(int user);
// The login stack emptied and ANONYMOUS current.
void BspResetLogins();
// Each called operation with its total and the share of each user, then the logins.
void BspUsersReport();
// One line: the calls of each operation since the previous line.
void BspLogCounters();

// The current user.
int BspCurrentUser();
// A user's counter: 0 the logins, k + 1 the calls of label k.
uint32_t BspCounter(int user, int counter);
// The current user and the counters, for the count below: every ray and box query counts
// itself, and a call out of line for it cost as much as a tenth of a ray in the hit cache.
namespace bspprofile {
extern int g_nCurrent;
extern uint32_t g_aadwCounters[BSP_USERS][BSP_LABELS + 1];
} // namespace bspprofile

// Counts one call of the operation for the current user.
inline void BspCount(int label)
{
    if (label >= 0 && label < BSP_LABELS)
        ++bspprofile::g_aadwCounters[bspprofile::g_nCurrent][label + 1];
}
