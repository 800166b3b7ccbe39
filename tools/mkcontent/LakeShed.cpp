#include "tools/mkcontent/LakeShed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/model/Model.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/Sources.h"
#include "tools/modelbuilder/StaticBoxes.h"

namespace mkcontent {

namespace {

constexpr const char* kShedModel = "shed.model";
enum eSlot { BOARDS, ROOF, FITTINGS };

// Metres. The walls stand this far outside the solid box's faces, so that its own faces
// stay hidden behind them; the eaves overhang the long walls, the verges the gables.
constexpr float kOut = 0.03f;
constexpr float kEaves = 0.35f, kVerge = 0.25f;
constexpr float kPitch = 0.6f;        // the roof's rise a metre across
constexpr float kRoofThick = 0.06f;
constexpr float kBoardRepeat = 1.2f, kBoardRise = 2.4f, kShingleRepeat = 1.0f;
// The fittings' texture: the door on its left half, a window at the top right, trim below it.
constexpr float kDoorU[2] = { 0.0f, 0.5f }, kWindowU[2] = { 0.5f, 1.0f }, kWindowV[2] = { 0.0f, 0.5f };
constexpr float kTrimU[2] = { 0.5f, 1.0f }, kTrimV[2] = { 0.5f, 1.0f };

const tVect3 kUp(0.0f, 1.0f, 0.0f);

// The box's floor middle in level units: the model's origin.
tVect3 Origin()
{
    return tVect3((kLakeShed.min.x + kLakeShed.max.x) / 2, kLakeShed.min.y, (kLakeShed.min.z + kLakeShed.max.z) / 2);
}

float HalfX()
{
    return (kLakeShed.max.x - kLakeShed.min.x) / 200.0f;
}

float HalfZ()
{
    return (kLakeShed.max.z - kLakeShed.min.z) / 200.0f;
}

float Height()
{
    return (kLakeShed.max.y - kLakeShed.min.y) / 100.0f;
}

// The bank's height at a point of the model's space, in the model's space.
float Ground(float x, float z)
{
    const tVect3 o = Origin();
    return (LakeGround(o.x + 100.0f * x, o.z + 100.0f * z) - o.y) / 100.0f;
}

class cShedBuilder
{
public:
    explicit cShedBuilder(tShedMesh& mesh) : m_Mesh(mesh) {}

    // A flat quad a-b-c-d with its texture coordinates, facing outwards: wound so, whatever
    // order the corners come in.
    void Quad(eSlot slot, tVect3 p[4], float uv[4][2], const tVect3& outwards)
    {
        tVect3 n = VecCross(VecDiff(p[1], p[0]), VecDiff(p[3], p[0]));
        if (VecDot(n, outwards) < 0.0f) {
            std::swap(p[1], p[3]);
            std::swap(uv[1], uv[3]);
            n = VecTimes(n, -1.0f);
        }
        const float length = VecLength(&n);
        n = length > 0.0f ? VecTimes(n, 1.0f / length) : outwards;
        std::vector<tools::tMeshVertex>& vertices = m_Mesh.m_Vertices[slot];
        const uint16_t at = uint16_t(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({ p[i], n, uv[i][0], uv[i][1] });
        m_Mesh.m_Triangles[slot].insert(m_Mesh.m_Triangles[slot].end(),
                                        { at, uint16_t(at + 1), uint16_t(at + 2), at, uint16_t(at + 2), uint16_t(at + 3) });
    }

    // An upright rectangle on a wall: its foot's middle, the wall's outward normal, width
    // and height; the texture's rectangle laid over it, or repeated by the metres given.
    void Upright(eSlot slot, const tVect3& foot, const tVect3& normal, float width, float height, const float u[2],
                 const float v[2])
    {
        const tVect3 right = VecCross(kUp, normal);
        const tVect3 left = VecSum(foot, VecTimes(right, -width / 2)), rising = VecTimes(kUp, height);
        const tVect3 other = VecSum(foot, VecTimes(right, width / 2));
        tVect3 p[4] = { left, other, VecSum(other, rising), VecSum(left, rising) };
        float uv[4][2] = { { u[0], v[1] }, { u[1], v[1] }, { u[1], v[0] }, { u[0], v[0] } };
        Quad(slot, p, uv, normal);
    }

    // A wall of boards from the foot up, its texture repeated along and up it.
    void Boards(const tVect3& foot, const tVect3& normal, float width, float height)
    {
        const float u[2] = { -width / 2 / kBoardRepeat, width / 2 / kBoardRepeat };
        const float v[2] = { -(foot.y + height) / kBoardRise, -foot.y / kBoardRise };
        Upright(BOARDS, foot, normal, width, height, u, v);
    }

    void Triangle(eSlot slot, const tVect3& a, const tVect3& b, const tVect3& c, const float uv[3][2],
                  const tVect3& outwards)
    {
        tVect3 p[4] = { a, b, c, c };
        float uvs[4][2] = { { uv[0][0], uv[0][1] }, { uv[1][0], uv[1][1] }, { uv[2][0], uv[2][1] }, { uv[2][0], uv[2][1] } };
        Quad(slot, p, uvs, outwards);
    }

private:
    tShedMesh& m_Mesh;
};

} // namespace

tShedMesh ShedMesh()
{
    tShedMesh mesh;
    cShedBuilder build(mesh);
    const float hx = HalfX() + kOut, hz = HalfZ() + kOut, eaves = Height() + kOut;
    const float ridge = eaves + hz * kPitch;
    // The walls reach below the lowest point of the bank under them.
    float low = 0.0f;
    for (float x = -hx; x <= hx + 0.01f; x += hx / 4)
        for (float z = -hz; z <= hz + 0.01f; z += hz / 2)
            low = std::min(low, Ground(x, z));
    const float foot = low - 0.2f, height = eaves - foot;
    const tVect3 front(0, 0, 1), back(0, 0, -1), east(1, 0, 0), west(-1, 0, 0);
    build.Boards(tVect3(0, foot, hz), front, 2 * hx, height);
    build.Boards(tVect3(0, foot, -hz), back, 2 * hx, height);
    build.Boards(tVect3(hx, foot, 0), east, 2 * hz, height);
    build.Boards(tVect3(-hx, foot, 0), west, 2 * hz, height);
    // The gables under the roof's ends.
    for (const float side : { -1.0f, 1.0f }) {
        const float x = side * hx;
        const float uv[3][2] = { { -hz / kBoardRepeat, -eaves / kBoardRise },
                                 { hz / kBoardRepeat, -eaves / kBoardRise },
                                 { 0.0f, -ridge / kBoardRise } };
        build.Triangle(BOARDS, tVect3(x, eaves, -hz), tVect3(x, eaves, hz), tVect3(x, ridge, 0), uv,
                       tVect3(side, 0, 0));
    }
    // The roof: each slope's top and underside, its eave's edge and its verges' edges.
    const float vx = hx + kVerge, ez = hz + kEaves;
    const float edge = eaves - kEaves * kPitch;
    const float slope = std::sqrt(ez * ez + (ridge - edge) * (ridge - edge)) / kShingleRepeat;
    for (const float side : { -1.0f, 1.0f }) {
        const tVect3 up = tVect3(0, 1, side * kPitch);
        for (const float lift : { kRoofThick, 0.0f }) {
            tVect3 p[4] = { tVect3(-vx, ridge + lift, 0), tVect3(vx, ridge + lift, 0), tVect3(vx, edge + lift, side * ez),
                            tVect3(-vx, edge + lift, side * ez) };
            float uv[4][2] = { { -vx / kShingleRepeat, 0 }, { vx / kShingleRepeat, 0 }, { vx / kShingleRepeat, slope },
                               { -vx / kShingleRepeat, slope } };
            build.Quad(ROOF, p, uv, lift > 0.0f ? up : VecTimes(up, -1.0f));
        }
        tVect3 eave[4] = { tVect3(-vx, edge, side * ez), tVect3(vx, edge, side * ez),
                           tVect3(vx, edge + kRoofThick, side * ez), tVect3(-vx, edge + kRoofThick, side * ez) };
        float trim[4][2] = { { kTrimU[0], kTrimV[1] }, { kTrimU[1], kTrimV[1] }, { kTrimU[1], kTrimV[0] }, { kTrimU[0], kTrimV[0] } };
        build.Quad(FITTINGS, eave, trim, tVect3(0, 0, side));
        for (const float end : { -1.0f, 1.0f }) {
            tVect3 verge[4] = { tVect3(end * vx, ridge, 0), tVect3(end * vx, edge, side * ez),
                                tVect3(end * vx, edge + kRoofThick, side * ez), tVect3(end * vx, ridge + kRoofThick, 0) };
            float uv[4][2] = { { kTrimU[0], kTrimV[1] }, { kTrimU[1], kTrimV[1] }, { kTrimU[1], kTrimV[0] }, { kTrimU[0], kTrimV[0] } };
            build.Quad(FITTINGS, verge, uv, tVect3(end, 0, 0));
        }
    }
    // Corner boards, a strip on each wall at each corner.
    constexpr float kCorner = 0.12f, kProud = 0.015f;
    for (const float sx : { -1.0f, 1.0f })
        for (const float sz : { -1.0f, 1.0f }) {
            build.Upright(FITTINGS, tVect3(sx * (hx - kCorner / 2 + kProud), foot, sz * (hz + kProud)), tVect3(0, 0, sz),
                          kCorner, height, kTrimU, kTrimV);
            build.Upright(FITTINGS, tVect3(sx * (hx + kProud), foot, sz * (hz - kCorner / 2 + kProud)), tVect3(sx, 0, 0),
                          kCorner, height, kTrimU, kTrimV);
        }
    // The door and a window on the side facing the water, a window on the back.
    const float doorX = 0.9f, sill = std::max(Ground(doorX, hz), foot);
    const float v01[2] = { 0.0f, 1.0f };
    build.Upright(FITTINGS, tVect3(doorX, sill, hz + 2 * kProud), front, 0.9f, 2.0f, kDoorU, v01);
    build.Upright(FITTINGS, tVect3(-1.5f, std::max(Ground(-1.5f, hz), foot) + 1.0f, hz + 2 * kProud), front, 1.0f,
                  0.8f, kWindowU, kWindowV);
    build.Upright(FITTINGS, tVect3(0.5f, std::max(Ground(0.5f, -hz), foot) + 1.0f, -hz - 2 * kProud), back, 1.0f,
                  0.8f, kWindowU, kWindowV);
    return mesh;
}

namespace {

void BuildShedModel(cModelDef& def)
{
    const tShedMesh mesh = ShedMesh();
    std::vector<tools::tMeshVertex> all;
    for (const auto& vertices : mesh.m_Vertices)
        all.insert(all.end(), vertices.begin(), vertices.end());
    tools::BuildOneBoneModel(def, kShedModel, tools::VerticesBound(all));
}

void BuildShedSkin(cModelDef& def, cModelSkin& skin)
{
    const tShedMesh mesh = ShedMesh();
    cModelLOD* lod = tools::DefaultSkinLOD(def, skin, { kLakeShedShaders[0], kLakeShedShaders[1], kLakeShedShaders[2] });
    for (uint16_t slot = 0; slot < 3; ++slot)
        lod->AddMesh(tools::TriangleMesh("root", mesh.m_Vertices[slot], mesh.m_Triangles[slot], slot));
}

// The skin loads with its three shaders, and the lake's entity text places it.
void ReadShedSkin(cVerify& verify, const std::string& path)
{
    cModel* model = g_pModelManager ? g_pModelManager->GetModel(GameName(path).c_str(), 0) : nullptr;
    const cModelLOD* lod = model && model->m_pSkin ? model->m_pSkin->GetLOD(0) : nullptr;
    if (!lod || lod->GetMeshCount() != 3 || !model->m_pMakeup) {
        verify.Fault(path, "the model manager makes no instance of its three meshes");
    } else {
        for (int slot = 0; slot < 3; ++slot) {
            const cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(model->m_pMakeup->GetShader(slot)) : nullptr;
            if (!shader || strcasecmp(shader->GetName(), kLakeShedShaders[slot]) != 0)
                verify.Fault(path, std::string("its make-up's shader ") + std::to_string(slot) + " is not "
                                       + kLakeShedShaders[slot]);
        }
    }
    if (model)
        g_pModelManager->RemoveModel(&model, 1);
    const std::string text = ReadBytes(verify.Sources() / "Bsp" / (std::string("sl") + kEntityTextSuffix));
    if (text.find(LakeShedEntity()) == std::string::npos)
        verify.Fault(path, "the lake's entity text does not draw the shed: " + LakeShedEntity());
}

} // namespace

bool WriteLakeShed(cContentTree& tree)
{
    return WriteStaticModel(tree, kLakeShedModelPath, kLakeShedSkinPath, kShedModel, BuildShedModel, BuildShedSkin);
}

std::string LakeShedEntity()
{
    const tVect3 o = Origin();
    char line[200];
    snprintf(line, sizeof line, "entity(\"obj_static\") property(\"model_name\",\"%s\") property(\"position\",\"%g %g %g\")",
             kLakeShedSkinName, double(o.x), double(o.y), double(o.z));
    return line;
}

std::vector<tReader> LakeShedReaders()
{
    return { { kLakeShedSkinPath, ReadShedSkin } };
}

} // namespace mkcontent
