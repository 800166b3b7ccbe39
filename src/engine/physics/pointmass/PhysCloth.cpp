/*
 * Builds a square grid of particles and joins neighbours with rigid links. The particles are added
 * row by row before anything else, so particle (i, j) has index 5 * i + j and the links can find
 * their ends by index alone.
 */
#include "engine/physics/pointmass/PhysCloth.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysMov.h"

void cPhysCloth::Create()
{
    if (m_lModels.GetCount() > 0) {
        Printf(CH_PHYS, "[WARNING] cloth already holds %d models: not built\n", m_lModels.GetCount());
        return;
    }
    for (int i = 0; i < GRID; i++)
        for (int j = 0; j < GRID; j++) {
            cPhysMov* const particle = new cPhysMov;
            tVect3 origin;
            particle->SetPrevPosition(*particle->GetPosition(&origin));
            particle->SetPosition(tVect3(float(i), float(j), 0.0f));
            AddModel(particle);
        }
    AddModel(PHYS_MODEL_CLOTH);
    for (int k = 0; k < GRID * GRID; k++) {
        // Particle 7 links to 8 and, in the next row, to 12; particle 4 ends its row, and
        // particles 20 to 24 have no next row.
        if (k % GRID != GRID - 1) {
            cPhysLinkRigid* const link = new cPhysLinkRigid;
            link->SetAtoms(*m_lActModels.GetAt(k), *m_lActModels.GetAt(k + 1));
            AddLink(link);
        }
        if (k < GRID * (GRID - 1)) {
            cPhysLinkRigid* const link = new cPhysLinkRigid;
            link->SetAtoms(*m_lActModels.GetAt(k), *m_lActModels.GetAt(k + GRID));
            AddLink(link);
        }
    }
}
