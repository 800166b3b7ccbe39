#pragma once
// The pair pass of the collision step: objects whose owners share a level leaf are
// candidates; the manager's filter and speed-widened bounds come first, then the box
// tests. A pair of compound objects (those with a collision model) is tested once per
// step through the tested-partner lists; plain pairs each time they are met.

class cPhysBspQuery;
class cPhysManager;

void AskBsp(cPhysManager* manager, cPhysBspQuery* level);
// Wakes the physics objects of the leaf's entities.
void ActivatePhysObjectsInLeaf(cPhysBspQuery* level, int leaf);
