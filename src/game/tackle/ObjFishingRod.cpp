#include "game/tackle/ObjFishingRod.h"

IMPLEMENT_ENTITY_CLASS(cObjFishingBait, "obj_fishing_bait", &cObjDynaItem::s_Replicator)
IMPLEMENT_ENTITY_CLASS(cObjFishingRod, "obj_fishing_rod", &cObjDynaItem::s_Replicator)
