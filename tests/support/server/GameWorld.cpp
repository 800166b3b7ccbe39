/*
 * Holds the out-of-class definitions the two level entity classes need.
 */
#include "support/server/GameWorld.h"

namespace test {

// Counts live cLevelEntityB objects too, through the base constructor and destructor.
int cLevelEntity::s_nLive = 0;

IMPLEMENT_ENTITY_CLASS(cLevelEntity, "test_a", &cObjEntity::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cLevelEntityB, "test_b", &cLevelEntity::s_Replicator)

} // namespace test
