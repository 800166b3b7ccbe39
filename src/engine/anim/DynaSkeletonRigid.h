#pragma once
// The rigid-body physics skeleton ("DynaSkeletonRigid"): a rag doll of rigid
// bodies and joints in a world of its own. Stand-in until the rigid-body world
// carries bone bodies: files that name it load, its record saves as read, and
// PhysActivate says once that it is not stepped and leaves the bones animated.

#include "engine/anim/DynaSkeleton.h"

class cDynaSkeletonRigid : public cDynaSkeleton
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void PhysActivate(int addToWorld, int partMode) override;
    void PhysDeactivate(int removeFromWorld) override {}
};
