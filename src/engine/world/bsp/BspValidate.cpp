// The check of a level after its chunks were read: every index and run that
// a walk or an allocation will follow lies in the table it names.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"

namespace {

// Takes int64_t so that signed and unsigned indexes of 32 bits or fewer widen without changing
// value: a signed -1 prints as -1, a uint16_t 0xFFFF as 65535.
std::string Str(int64_t v)
{
    return std::to_string(v);
}

std::string Num(float v)
{
    // %g prints at most six significant digits, so even -1.17549e-38 takes 12 characters and fits;
    // an infinity or a NaN prints as a short word.
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// first .. first + count - 1 inside a table of size records.
bool InRun(int64_t first, int64_t count, size_t size)
{
    // The sum is made in 64 bits, so 32-bit fields cannot wrap into range. In a table of 10, 6 + 4
    // passes and 7 + 4 fails; an empty run may start at 10, one past the last record.
    return first >= 0 && count >= 0 && first + count <= int64_t(size);
}

bool In(int64_t index, size_t size)
{
    // The size is cast to signed, so a negative index is compared as negative and does not turn
    // into a huge unsigned number.
    return index >= 0 && index < int64_t(size);
}

// -1 (none) or an index of the table.
bool NoneOrIn(int64_t index, size_t size)
{
    // Only a signed field can hold the -1 meant here: an unsigned 0xFFFF arrives as 65535 and has
    // to be a real index.
    return index == -1 || In(index, size);
}

} // namespace

// Stops at the first fault, returns false and leaves its description in why. Tables are checked
// for matching lengths before a loop indexes them in step, so the order of the blocks matters when
// one is added or moved.
bool cBspTree::Validate(std::string& why) const
{
    // Returns false in every case, so a check can store its message and leave Validate in one
    // return statement.
    auto fail = [&](const std::string& what) {
        why = what;
        return false;
    };
    const size_t planes = m_Planes.size(), leafs = m_Leafs.size(), surfs = m_Surfs.size();

    // The tree: each node in its tables and reached once from the root.
    std::vector<uint8_t> reached(m_Nodes.size(), 0);
    // An explicit stack in place of recursion, so a long chain of nodes costs heap memory and not
    // call depth.
    std::vector<int> stack;
    // A level without nodes passes this block; otherwise the walk starts at node 0, the root.
    if (!m_Nodes.empty())
        stack.push_back(0);
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        // The first visit reads 0 and leaves 1; a second one reads 1 and fails. This catches a
        // node shared by two parents and also a cycle, on which the loop would otherwise never
        // end.
        if (reached[index]++)
            return fail("node " + Str(index) + " is reached twice from the root");
        const tBspNode& node = m_Nodes[index];
        if (!In(node.m_wPlane, planes))
            return fail("node " + Str(index) + ": plane " + Str(node.m_wPlane) + " of " + Str(planes));
        // A child above 0 is a node, one below 0 is the complement of a leaf index, and 0 is
        // neither checked nor followed. So 5 is node 5, -1 is leaf 0 and -5 is leaf 4.
        for (int16_t child : { node.m_nFront, node.m_nBack }) {
            if (child > 0 && !In(child, m_Nodes.size()))
                return fail("node " + Str(index) + ": child node " + Str(child) + " of " + Str(m_Nodes.size()));
            if (child < 0 && !In(~child, leafs))
                return fail("node " + Str(index) + ": child leaf " + Str(~child) + " of " + Str(leafs));
            // Pushed only after its range check, which is what lets the top of the loop index
            // reached and m_Nodes without a test.
            if (child > 0)
                stack.push_back(child);
        }
    }

    for (size_t i = 0; i < leafs; ++i) {
        const tBspLeaf& leaf = m_Leafs[i];
        const std::string name = "leaf " + Str(int64_t(i));
        // The leaf's surfaces and brush groups are runs, a first index and a count, so one InRun
        // covers all their entries.
        if (!InRun(leaf.m_nFirstSurf, leaf.m_wNumSurfs, surfs))
            return fail(name + ": surfaces " + Str(leaf.m_nFirstSurf) + " + " + Str(leaf.m_wNumSurfs) + " of "
                        + Str(surfs));
        if (!InRun(leaf.m_wFirstBrushGroup, leaf.m_wNumBrushGroups, m_BrushGroups.size()))
            return fail(name + ": brush groups " + Str(leaf.m_wFirstBrushGroup) + " + " + Str(leaf.m_wNumBrushGroups)
                        + " of " + Str(m_BrushGroups.size()));
        // The zone is tested only where the level has a zone table; without one the leaf's value
        // is accepted as it is.
        if (!m_Zones.empty() && !In(leaf.m_wZone, m_Zones.size()))
            return fail(name + ": zone " + Str(leaf.m_wZone) + " of " + Str(m_Zones.size()));
        // Four lists of the same shape, each paired with the size of the table its entries index,
        // so one loop checks them all. A list with a count of 0 is never read through its pointer.
        const struct
        {
            const uint16_t* m_pList;
            uint16_t m_wCount;
            size_t m_nTable;
            const char* m_pszWhat;
        } lists[] = { { leaf.m_pPortals, leaf.m_wNumPortals, m_Portals.size(), "portal" },
                      { leaf.m_pPatches, leaf.m_wNumPatches, m_Beziers.size(), "patch" },
                      { leaf.m_pModels, leaf.m_wNumModels, m_StaticModels.size(), "static model" },
                      { leaf.m_pInvBrushes, leaf.m_wNumInvBrushes, m_InvBrushes.size(), "invisible brush" } };
        for (const auto& l : lists)
            for (int k = 0; k < l.m_wCount; ++k)
                if (!In(l.m_pList[k], l.m_nTable))
                    return fail(name + ": " + l.m_pszWhat + " " + Str(l.m_pList[k]) + " of "
                                + Str(int64_t(l.m_nTable)));
    }

    // m_SurfInfos runs parallel to m_Surfs. The loop below reads both with one index, so the
    // lengths must agree first.
    if (m_SurfInfos.size() != surfs)
        return fail(Str(m_SurfInfos.size()) + " surface infos for " + Str(surfs) + " surfaces");
    for (size_t i = 0; i < surfs; ++i) {
        const tBspSurf& surf = m_Surfs[i];
        const tBspSurfInfo& info = m_SurfInfos[i];
        const std::string name = "surface " + Str(int64_t(i));
        if (!In(surf.m_dwPlane, planes))
            return fail(name + ": plane " + Str(surf.m_dwPlane) + " of " + Str(planes));
        if (!In(info.m_nShader, m_Shaders.size()))
            return fail(name + ": shader " + Str(info.m_nShader) + " of " + Str(m_Shaders.size()));
        // Unlike the plane and the shader, the light sample may be -1, for a surface that has
        // none.
        if (!NoneOrIn(info.m_nLightSample, m_LightSamples.size()))
            return fail(name + ": light sample " + Str(info.m_nLightSample) + " of " + Str(m_LightSamples.size()));
        // These indexes count from the surface's own first vertex, so they are held against its
        // vertex count and not against a table of the level.
        for (int k = 0; k < surf.m_wNumIndexes; ++k)
            if (!In(surf.m_pIndexes[k], size_t(surf.m_nNumVerts)))
                return fail(name + ": index " + Str(surf.m_pIndexes[k]) + " of " + Str(surf.m_nNumVerts) + " vertices");
    }
    // Lightmaps are held only with samples.
    const size_t lightmaps = m_LightSamples.empty() ? 0 : size_t(m_nLightmaps);
    // A sample may name no lightmap with -1.
    for (size_t i = 0; i < m_LightSamples.size(); ++i)
        if (!NoneOrIn(m_LightSamples[i].m_nLightmap, lightmaps))
            return fail("light sample " + Str(int64_t(i)) + ": lightmap " + Str(m_LightSamples[i].m_nLightmap) + " of "
                        + Str(lightmaps));

    for (size_t i = 0; i < m_Brushes.size(); ++i) {
        const tBspBrush& brush = m_Brushes[i];
        // Groups name runs of brushes, brushes name runs of sides, and sides name planes. Each
        // link is checked in its own loop, so a walk from a group down to a plane stays inside the
        // tables.
        if (!InRun(brush.m_nFirstSide, brush.m_nNumSides, m_BrushSides.size()))
            return fail("brush " + Str(int64_t(i)) + ": sides " + Str(brush.m_nFirstSide) + " + "
                        + Str(brush.m_nNumSides) + " of " + Str(m_BrushSides.size()));
    }
    for (size_t i = 0; i < m_BrushSides.size(); ++i) {
        const tBspBrushSide& side = m_BrushSides[i];
        const std::string name = "brush side " + Str(int64_t(i));
        if (!In(side.m_nPlane, planes))
            return fail(name + ": plane " + Str(side.m_nPlane) + " of " + Str(planes));
        // A side may go without a surface or texture vectors, but not without a plane.
        if (!NoneOrIn(side.m_nSurf, surfs))
            return fail(name + ": surface " + Str(side.m_nSurf) + " of " + Str(surfs));
        if (!NoneOrIn(side.m_nTexVec, m_TexVecs.size()))
            return fail(name + ": texture vectors " + Str(side.m_nTexVec) + " of " + Str(m_TexVecs.size()));
    }
    for (size_t i = 0; i < m_BrushGroups.size(); ++i) {
        const tBspBrushGroup& group = m_BrushGroups[i];
        if (!InRun(group.m_wFirstBrush, group.m_wNumBrushes, m_Brushes.size()))
            return fail("brush group " + Str(int64_t(i)) + ": brushes " + Str(group.m_wFirstBrush) + " + "
                        + Str(group.m_wNumBrushes) + " of " + Str(m_Brushes.size()));
    }
    for (size_t i = 0; i < m_InvBrushes.size(); ++i) {
        const tBspInvBrush& brush = m_InvBrushes[i];
        for (int k = 0; k < brush.m_nNumPlanes; ++k)
            if (!In(brush.m_pPlanes[k], planes))
                return fail("invisible brush " + Str(int64_t(i)) + ": plane " + Str(brush.m_pPlanes[k]) + " of "
                            + Str(planes));
    }
    // The owners may be missing altogether; if present there is one for each invisible brush, and
    // -1 stands for no brush model.
    if (!m_InvOwners.empty() && m_InvOwners.size() != m_InvBrushes.size())
        return fail(Str(m_InvOwners.size()) + " invisible-brush owners for " + Str(m_InvBrushes.size()) + " brushes");
    for (size_t i = 0; i < m_InvOwners.size(); ++i)
        if (!NoneOrIn(m_InvOwners[i], m_BrushModels.size()))
            return fail("invisible brush " + Str(int64_t(i)) + ": owner " + Str(m_InvOwners[i]) + " of "
                        + Str(m_BrushModels.size()) + " brush models");
    // Each leaf a portal names has to exist: there is no value for none here.
    for (size_t i = 0; i < m_Portals.size(); ++i)
        for (uint16_t leaf : m_Portals[i].m_awLeafs)
            if (!In(leaf, leafs))
                return fail("portal " + Str(int64_t(i)) + ": leaf " + Str(leaf) + " of " + Str(leafs));
    // CheckPatches is handed why itself, so its failure is passed on without going through fail.
    if (!CheckPatches(why))
        return false;

    if (m_Placements.size() != m_StaticModels.size())
        return fail(Str(m_Placements.size()) + " placements for " + Str(m_StaticModels.size()) + " static models");
    for (size_t i = 0; i < m_StaticModels.size(); ++i)
        if (!In(m_StaticModels[i].m_bName, m_ModelNames.size()))
            return fail("static model " + Str(int64_t(i)) + ": model name " + Str(m_StaticModels[i].m_bName) + " of "
                        + Str(m_ModelNames.size()));
    // A start equal to the number of models is allowed and means an empty range. With 40 models, a
    // start of 30 gives VegModelCount 10, a start of 40 gives 0, and 41 fails here.
    if (m_adwVegModels[0] > m_StaticModels.size())
        return fail("the vegetation range starts at " + Str(m_adwVegModels[0]) + " of " + Str(m_StaticModels.size())
                    + " static models");

    for (size_t i = 0; i < m_BrushModelFaces.size(); ++i)
        if (!In(m_BrushModelFaces[i].m_nShader, m_BrushModelShaders.size()))
            return fail("brush-model face " + Str(int64_t(i)) + ": shader " + Str(m_BrushModelFaces[i].m_nShader)
                        + " of " + Str(m_BrushModelShaders.size()));
    for (size_t i = 0; i < m_BrushModelMeshes.size(); ++i) {
        const tBspBrushModelMesh& mesh = m_BrushModelMeshes[i];
        if (!In(mesh.m_wShader, m_BrushModelShaders.size()))
            return fail("brush-model mesh " + Str(int64_t(i)) + ": shader " + Str(mesh.m_wShader) + " of "
                        + Str(m_BrushModelShaders.size()));
        // As with surfaces, the indexes are relative to the mesh's own vertices.
        for (int k = 0; k < mesh.m_wNumIndexes; ++k)
            if (!In(mesh.m_pIndexes[k], mesh.m_wNumVerts))
                return fail("brush-model mesh " + Str(int64_t(i)) + ": index " + Str(mesh.m_pIndexes[k]) + " of "
                            + Str(mesh.m_wNumVerts) + " vertices");
    }
    // Every negative leaf passes here, not just -1 as with NoneOrIn.
    for (size_t i = 0; i < m_ZoneLeafs.size(); ++i)
        if (m_ZoneLeafs[i].m_nLeaf >= 0 && !In(m_ZoneLeafs[i].m_nLeaf, leafs))
            return fail("zone leaf " + Str(int64_t(i)) + ": leaf " + Str(m_ZoneLeafs[i].m_nLeaf) + " of " + Str(leafs));

    // The rows were read for the tables they describe; the chunk order makes sure of it.
    const size_t row = VisRowBytes();
    // One row of bytes per leaf. ClipVisByFog finds leaf j in row i at byte i * row + j / 8, bit j
    // % 8, so leaf 10 is bit 2 of the row's second byte. Each visibility form is measured only if
    // its flag says the level has it.
    if (m_bPlainVis && m_Vis.size() != leafs * row)
        return fail("the visibility holds " + Str(m_Vis.size()) + " bytes for " + Str(leafs) + " leaves");
    if (m_bPackedVis && m_VisOffsets.size() != leafs)
        return fail("the packed visibility has " + Str(m_VisOffsets.size()) + " rows for " + Str(leafs) + " leaves");
    if (m_bModelsVis && m_ModelsVis.size() != leafs * ModelRowBytes())
        return fail("the models visibility holds " + Str(m_ModelsVis.size()) + " bytes for " + Str(leafs) + " leaves");
    // Rain is optional. Where there is some, it keeps one streak list per leaf, and a streak may
    // have no surface, as -1.
    if (m_pRain) {
        if (m_pRain->m_LeafStreaks.size() != leafs)
            return fail("the rain has " + Str(m_pRain->m_LeafStreaks.size()) + " leaf lists for " + Str(leafs)
                        + " leaves");
        for (size_t i = 0; i < m_pRain->m_Streaks.size(); ++i)
            if (!NoneOrIn(m_pRain->m_Streaks[i].m_nSurf, surfs))
                return fail("rain streak " + Str(int64_t(i)) + ": surface " + Str(m_pRain->m_Streaks[i].m_nSurf)
                            + " of " + Str(surfs));
    }
    // The water plane mirrors the eye and splits the terrain's nodes: a number, and no
    // further from the level than the level is high.
    if (!std::isfinite(m_fWaterLevel))
        return fail("its water level of " + Num(m_fWaterLevel) + " is no number");
    // The level's height is taken from the root node's box, so a level without nodes skips this
    // test.
    if (!m_Nodes.empty()) {
        const tAABB& box = m_Nodes[0].m_Bounds;
        // A root box from 0 to 100 has a height of 100 and admits water from -100 to 200; 250
        // fails. An inverted or non-finite box gives no usable height and the test is passed over.
        const float height = box.max.y - box.min.y;
        if (std::isfinite(height) && height >= 0.0f
            && !(m_fWaterLevel >= box.min.y - height && m_fWaterLevel <= box.max.y + height))
            return fail("its water level of " + Num(m_fWaterLevel) + " lies more than the level's height from its "
                        + Num(box.min.y) + " to " + Num(box.max.y));
    }
    return true;
}
