/*
 * Holds the counted entity's counter and its registration under cObjEntity.
 */
#include "support/ObjectFakes.h"

namespace test {

int cCountedEntity::s_nDestroyed = 0;

IMPLEMENT_ENTITY_CLASS(cCountedEntity, "test_counted", &cObjEntity::s_Replicator)

} // namespace test
