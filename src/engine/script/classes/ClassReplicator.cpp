/*
 * Keeps the process-wide list of class records, constructed on first use.
 */
#include "engine/script/classes/ClassReplicator.h"

std::vector<cClassReplicator*>& GetReplicatorRegistry()
{
    static std::vector<cClassReplicator*> s_registry;
    return s_registry;
}
