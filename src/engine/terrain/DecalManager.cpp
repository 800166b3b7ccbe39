/*
 * Keeps the decals on level surfaces in a fixed ring, and those on models in a few small triangle
 * buffers. Timed decals are put in at the tail and permanent ones at the head, so Update can age
 * from the tail and stop at the first permanent one. Each decal is also chained to the others on
 * its surface, with the chain's first slot stored in the level, for relighting and moving by
 * surface. Styles come from a Lua script and are referred to by number.
 */
#include "engine/terrain/DecalManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/shader/ShaderManager.h"

// Owned by InitDecalManager and CloseDecalManager.
cDecalManager* g_pDecalManager = nullptr;
// Optional hook: DelAllDecals calls it when set, so that model decals are cleared along with those
// of the level.
void (*g_pfnClearModelDecals)() = nullptr;

namespace {

constexpr int kStackSize = 256;
// The level stores a chain's first slot in 16 bits and marks none with this value; the links
// between decals are ints and use -1. Link, Unlink and GetSurfaceFirstDecal convert between the
// two.
constexpr uint16_t kNoDecal = 0xFFFF;

// The manager is the closure's one bound value, after the arguments.
cDecalManager* ManagerOf(lua_State* L)
{
    return static_cast<cDecalManager*>(lua_touserdata(L, lua_gettop(L)));
}

void Register(lua_State* L, cDecalManager* manager, const char* name, lua_CFunction function)
{
    lua_pushuserdata(L, manager);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

// The handle is reset in any case, so a second call does nothing.
void DeleteRenderBuffer(int32_t& handle)
{
    if (handle != -1 && g_pRender)
        g_pRender->DeleteBuffer(handle);
    handle = -1;
}

void ReleaseShader(int32_t& shader)
{
    if (shader >= 0 && g_pShaderManager)
        g_pShaderManager->DeleteShader(shader);
    shader = -1;
}

} // namespace

cDecalManager::cDecalManager(cDecalLevel* level, cMaterialManager* materials) : m_pBsp(level), m_pMaterials(materials)
{
    guard(cDecalManager::cDecalManager);
    m_pDecals = new tDecal[size_t(m_nMaxDecals)];
    m_pBuffers = new tDecalBuffer[g_nDecalBuffers];
    for (int i = 0; i < g_nDecalBuffers; ++i) {
        tDecalBuffer& buffer = m_pBuffers[i];
        buffer.m_pVerts = new tDecalBufferVertex[tDecalBuffer::VERTS]();
        buffer.m_pIndices = new uint16_t[tDecalBuffer::VERTS];
        // Index k names vertex k: the buffers hold loose triangles that share no vertices, so
        // these indices never need to change.
        for (int k = 0; k < tDecalBuffer::VERTS; ++k)
            buffer.m_pIndices[k] = uint16_t(k);
        if (g_pRender) {
            buffer.m_nVertexBuffer = g_pRender->CreateBuffer(3, buffer.m_pVerts, tDecalBuffer::VERTS);
            buffer.m_nIndexBuffer = g_pRender->CreateBuffer(0, buffer.m_pIndices, tDecalBuffer::VERTS);
        }
    }
    unguard;
}

// The decals go first, while the ring still exists. Deleting them writes to the surface heads in
// the level, so the level must outlive the manager.
cDecalManager::~cDecalManager()
{
    DelAllDecals();
    delete[] m_pDecals;
    for (int i = 0; i < m_Styles.GetCount(); ++i) {
        tDecalStyle* style = *m_Styles.GetAt(i);
        ReleaseShader(style->m_nShader);
        ReleaseShader(style->m_nModelShader);
        delete style;
    }
    m_Styles.Reset();
    for (int i = 0; i < g_nDecalBuffers; ++i) {
        tDecalBuffer& buffer = m_pBuffers[i];
        DeleteRenderBuffer(buffer.m_nVertexBuffer);
        DeleteRenderBuffer(buffer.m_nIndexBuffer);
        delete[] buffer.m_pVerts;
        delete[] buffer.m_pIndices;
    }
    delete[] m_pBuffers;
}

// The manager owns the copy and deletes it in its destructor; the returned pointer stays good
// until then.
tDecalStyle* cDecalManager::AddStyle(const tDecalStyle& style)
{
    tDecalStyle* copy = new tDecalStyle(style);
    m_Styles.Insert(copy);
    return copy;
}

// Runs the script in a Lua state of its own, with the two functions that define styles. An empty
// name does nothing, and styles defined before a failure are kept.
void cDecalManager::LoadDecalStyles(const char* fileName)
{
    guard(cDecalManager::LoadDecalStyles);
    if (!fileName || !fileName[0])
        return;
    lua_State* L = lua_open(kStackSize, "DecalManager");
    if (!L)
        return;
    Register(L, this, "DefineDecal", s_DefineDecal);
    Register(L, this, "SetDecalLife", s_SetDecalLife);
    // All shader loads the script causes fall between this call and one EndShadersLoad, on the
    // normal path and in the catch block alike.
    if (g_pShaderManager)
        g_pShaderManager->BeginShadersLoad();
    int32_t ran = 0;
    // The batch and the state close also behind the error a failing script raises.
    try {
        ran = ExecuteScript(L, fileName);
    } catch (...) {
        if (g_pShaderManager)
            g_pShaderManager->EndShadersLoad();
        lua_close(L);
        throw;
    }
    if (!ran)
        Printf(CH_SYSTEM, "DecalManager can't read decal styles\n");
    if (g_pShaderManager)
        g_pShaderManager->EndShadersLoad();
    lua_close(L);
    unguard;
}

int cDecalManager::s_DefineDecal(lua_State* L)
{
    cDecalManager* manager = ManagerOf(L);
    // The bound manager lies on top of the arguments, so it is taken off the count.
    const int arguments = lua_gettop(L) - 1;
    if (arguments != 10)
        lua_error(L, "DefineDecal: expecting 10 parameters (shader, model shader, u left, v top, u right, v bottom, "
                     "minimum size, maximum size, random rotation, extra).");
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2))
        lua_error(L, "DefineDecal: the two shader names must be strings.");
    for (int i = 3; i <= 10; ++i)
        if (!lua_isnumber(L, i))
            lua_error(L, "DefineDecal: parameters 3 to 10 must be numbers.");
    tDecalStyle style;
    float* numbers[] = { &style.m_fULeft, &style.m_fVTop, &style.m_fURight, &style.m_fVBottom, &style.m_fMinSize,
                         &style.m_fMaxSize };
    // Argument 3 goes to the first entry and argument 8 to the last, so the table's order is the
    // script's parameter order.
    for (int i = 0; i < 6; ++i)
        *numbers[i] = float(lua_tonumber(L, 3 + i));
    style.m_bRandomRotation = int32_t(lua_tonumber(L, 9));
    style.m_nExtra = int32_t(lua_tonumber(L, 10));
    if (g_pShaderManager) {
        style.m_nShader = g_pShaderManager->LoadShader(lua_tostring(L, 1));
        style.m_nModelShader = g_pShaderManager->LoadShader(lua_tostring(L, 2));
    }
    // Added also without a shader manager, so that the numbering of the styles follows the script.
    if (manager)
        manager->AddStyle(style);
    return 0;
}

int cDecalManager::s_SetDecalLife(lua_State* L)
{
    cDecalManager* manager = ManagerOf(L);
    if (lua_gettop(L) - 1 != 1 || !lua_isnumber(L, 1))
        lua_error(L, "SetDecalLife: expecting 1 number (the life in seconds).");
    // Applies to the style defined last, so a script calls it right after DefineDecal. With no
    // style yet it is ignored.
    if (manager && manager->GetStyleCount() > 0)
        (*manager->m_Styles.GetAt(manager->GetStyleCount() - 1))->m_fLife = float(lua_tonumber(L, 1));
    return 0;
}

// The slot of the first decal on the ring walk with a negative life, or -1 when none is permanent.
// Returning false from the callback ends the walk.
int cDecalManager::FirstPermanent() const
{
    int found = -1;
    WalkRing([&](int slot) {
        if (m_pDecals[slot].m_fLife < 0.0f) {
            found = slot;
            return false;
        }
        return true;
    });
    return found;
}

int cDecalManager::GetSurfaceFirstDecal(int surface) const
{
    const uint16_t* head = m_pBsp ? m_pBsp->GetDecalSurfHead(surface) : nullptr;
    return head && *head != kNoDecal ? int(*head) : -1;
}

// Appends the slot to the end of the surface's chain. When the level has no such surface the decal
// stays unchained, with both links -1.
void cDecalManager::Link(int slot, int surface)
{
    tDecal& decal = m_pDecals[slot];
    decal.m_nPrev = decal.m_nNext = -1;
    uint16_t* head = m_pBsp ? m_pBsp->GetDecalSurfHead(surface) : nullptr;
    if (!head)
        return;
    if (*head == kNoDecal) {
        *head = uint16_t(slot);
        return;
    }
    int last = *head;
    while (m_pDecals[last].m_nNext != -1)
        last = m_pDecals[last].m_nNext;
    decal.m_nPrev = last;
    m_pDecals[last].m_nNext = slot;
}

void cDecalManager::Unlink(int slot)
{
    tDecal& decal = m_pDecals[slot];
    // A decal without a predecessor is first in its chain, so the surface's head must move on to
    // the next one. The head is changed just when it names this slot, which leaves it alone for a
    // decal that was not chained.
    if (decal.m_nPrev != -1)
        m_pDecals[decal.m_nPrev].m_nNext = decal.m_nNext;
    else if (uint16_t* head = m_pBsp ? m_pBsp->GetDecalSurfHead(decal.m_nSurface) : nullptr;
             head && *head == uint16_t(slot))
        *head = decal.m_nNext == -1 ? kNoDecal : uint16_t(decal.m_nNext);
    if (decal.m_nNext != -1)
        m_pDecals[decal.m_nNext].m_nPrev = decal.m_nPrev;
    // Surface -1 also marks the slot as vacated; DelDecal tests it.
    decal.m_nSurface = decal.m_nPrev = decal.m_nNext = -1;
}

// Takes over verts and indices: DelDecal frees them with SafeFree, so they must come from the
// matching allocator. A permanent decal extends the ring at the head, a timed one at the tail, and
// in a full ring something old makes way.
void cDecalManager::AddDecalData(int leaf, int surface, int style, int shader, tDecalVertex* verts, int vertCount,
                                 uint16_t* indices, int indexCount, const tVect3& point)
{
    guard(cDecalManager::AddDecalData);
    const tDecalStyle* record = GetStyle(style);
    const float life = record ? record->m_fLife : -1.0f;
    // The weakest timed decal of the run at the old end; on ties the later one.
    float weakest = 1000.0f;
    // Stays the tail when the oldest decal is already permanent, since the walk then stops at
    // once.
    int candidate = m_nTail;
    WalkRing([&](int slot) {
        const float l = m_pDecals[slot].m_fLife;
        if (l < 0.0f)
            return false;
        if (l <= weakest) {
            weakest = l;
            candidate = slot;
            if (l == 0.0f)
                return false;
        }
        return true;
    });
    // Head and tail meet both in an empty and in a full ring; m_bEmpty tells them apart.
    const bool full = !m_bEmpty && m_nHead == m_nTail;
    int slot;
    if (life == -1.0f) {
        if (full) {
            // The tail's slot is the head's too, so freeing it makes the room. In a full ring of 4
            // with both at 1, slot 1 is emptied, the tail goes to 2, the new decal takes 1 and the
            // head follows to 2: still full.
            DelDecal(m_nTail);
            m_nTail = (m_nTail + 1) % m_nMaxDecals;
        }
        slot = m_nHead;
        m_nHead = (m_nHead + 1) % m_nMaxDecals;
    } else if (full) {
        // Replaced in place, so neither end of the ring moves.
        DelDecal(candidate);
        slot = candidate;
    } else {
        // One step back; adding the size first keeps the remainder from going negative. In a ring
        // of 8, tail 0 becomes 7.
        m_nTail = (m_nTail + m_nMaxDecals - 1) % m_nMaxDecals;
        slot = m_nTail;
    }
    // Counts living decals, not the slots between tail and head: a decal deleted out of turn still
    // takes up a slot there.
    ++m_nDecals;
    m_bEmpty = 0;
    Link(slot, surface);
    tDecal& decal = m_pDecals[slot];
    decal.m_nStyle = style;
    decal.m_nLeaf = leaf;
    decal.m_nSurface = surface;
    decal.m_nShader = shader;
    decal.m_pVerts = verts;
    decal.m_nVerts = vertCount;
    decal.m_pIndices = indices;
    decal.m_nIndices = indexCount;
    decal.m_vPoint = point;
    decal.m_fLife = life;
    // Past nine tenths the oldest permanent decal starts to fade; in a full ring whose
    // oldest is permanent that is the head slot, which stays.
    if (m_nDecals * 10 > m_nMaxDecals * 9) {
        const int oldest = FirstPermanent();
        // A life of zero or more turns it into a timed decal. It follows directly on the timed run
        // at the tail, so Update reaches it and fades it out.
        if (oldest != -1 && oldest != m_nHead)
            m_pDecals[oldest].m_fLife = m_fFadeTime;
    }
    unguard;
}

// Frees the geometry and unchains the decal but leaves the ring's ends alone; callers move m_nTail
// themselves.
void cDecalManager::DelDecal(int slot)
{
    if (m_bEmpty || slot < 0 || slot >= m_nMaxDecals)
        return;
    tDecal& decal = m_pDecals[slot];
    // A decal deleted out of turn stays in the ring until the tail passes it: once is enough.
    if (decal.m_nSurface < 0)
        return;
    if (decal.m_pVerts)
        cDebugSystem::SafeFree(decal.m_pVerts);
    if (decal.m_pIndices)
        cDebugSystem::SafeFree(decal.m_pIndices);
    decal.m_pVerts = nullptr;
    decal.m_pIndices = nullptr;
    decal.m_nVerts = decal.m_nIndices = 0;
    Unlink(slot);
    --m_nDecals;
}

void cDecalManager::DelAllDecals()
{
    guard(cDecalManager::DelAllDecals);
    if (!m_bEmpty) {
        // Tested at the end because a full ring starts with tail equal to head and would otherwise
        // be skipped.
        do {
            DelDecal(m_nTail);
            m_nTail = (m_nTail + 1) % m_nMaxDecals;
        } while (m_nTail != m_nHead);
        m_bEmpty = 1;
    }
    if (g_pfnClearModelDecals)
        g_pfnClearModelDecals();
    unguard;
}

// Ages the timed decals from the tail on, removes the expired ones and fades the others, then
// relights if that was asked for.
void cDecalManager::Update(float dt)
{
    guard(cDecalManager::Update);
    m_fTime += dt;
    if (!m_bEmpty) {
        for (int slot = m_nTail;;) {
            tDecal& decal = m_pDecals[slot];
            // The first permanent decal ends the walk: the timed ones lie before it.
            if (decal.m_fLife < 0.0f)
                break;
            const int next = (slot + 1) % m_nMaxDecals;
            decal.m_fLife -= dt;
            if (decal.m_fLife <= 0.0f) {
                // Clamped to zero, as a negative life would read as permanent and stop the walk
                // here from then on.
                decal.m_fLife = 0.0f;
                // An expired decal behind a living one waits until it is the oldest.
                if (slot == m_nTail) {
                    DelDecal(slot);
                    m_nTail = next;
                    // After a removal, meeting the head means that the ring has run empty, not
                    // full.
                    if (m_nTail == m_nHead) {
                        m_bEmpty = 1;
                        break;
                    }
                }
            } else {
                const tDecalStyle* style = GetStyle(decal.m_nStyle);
                // A permanent decal that was set to fade has no life in its style, so its fade is
                // measured against m_fFadeTime.
                const float full = style && style->m_fLife != -1.0f ? style->m_fLife : m_fFadeTime;
                // With 1.5 of 6 seconds left this is 63. Just the top byte of the vertex colour is
                // replaced, so the lighting in the other three stays.
                const uint32_t alpha = uint32_t(decal.m_fLife / full * 255.0f) & 0xFF;
                for (int v = 0; v < decal.m_nVerts; ++v)
                    decal.m_pVerts[v].m_dwColour = (decal.m_pVerts[v].m_dwColour & 0x00FFFFFF) | alpha << 24;
            }
            if (next == m_nHead)
                break;
            slot = next;
        }
    }
    if (m_bLightDirty) {
        ForceUpdateLight();
        m_bLightDirty = 0;
    }
    unguard;
}

void cDecalManager::Draw()
{
    guard(cDecalManager::Draw);
    if (!g_pRender)
        return;
    WalkRing([&](int slot) {
        DrawDecal(slot);
        return true;
    });
    unguard;
}

void cDecalManager::DrawDecal(int slot) const
{
    const tDecal& decal = m_pDecals[slot];
    // DelDecal sets the count to zero, which is how vacated slots inside the ring are passed over.
    if (decal.m_nIndices <= 0 || !g_pRender)
        return;
    g_pRender->SetShader(decal.m_nShader);
    g_pRender->PushDynamicElements(decal.m_pVerts, decal.m_nVerts, decal.m_pIndices, decal.m_nIndices,
                                   RENDER_VERTEX_COLOR, 4, decal.m_nIndices / 3, 1);
}

// White when lighting is off or there is no level. Otherwise the level's colour comes without
// alpha and is made opaque here.
void cDecalManager::GetSurfaceColor(int surface, const tVect3& point, uint32_t* colour) const
{
    if (!m_bLighting || !m_pBsp) {
        *colour = 0xFFFFFFFF;
        return;
    }
    m_pBsp->GetDecalSurfColor(surface, point, colour);
    *colour |= 0xFF000000;
}

// One colour, taken at the decal's point, serves all its vertices and replaces their alpha as
// well.
void cDecalManager::Relight(tDecal& decal) const
{
    uint32_t colour = 0xFFFFFFFF;
    GetSurfaceColor(decal.m_nSurface, decal.m_vPoint, &colour);
    for (int v = 0; v < decal.m_nVerts; ++v)
        decal.m_pVerts[v].m_dwColour = colour;
}

// Follows the surface's chain, so the cost depends on the decals there and not on the size of the
// ring.
void cDecalManager::UpdateLightOnSrf(int surface)
{
    for (int slot = GetSurfaceFirstDecal(surface); slot != -1; slot = m_pDecals[slot].m_nNext)
        Relight(m_pDecals[slot]);
}

void cDecalManager::ForceUpdateLight()
{
    WalkRing([&](int slot) {
        Relight(m_pDecals[slot]);
        return true;
    });
}

// Moves the decals of a chain along with their surface, starting from slot first; -1 ends the
// loop. Bit 2 of the flags rotates and bit 1 translates, in that order, so the translation itself
// is not rotated.
void cDecalManager::UpdatePosRotOnSrf(int first, const tVect3& translation, const float* rotation, uint32_t flags)
{
    for (int slot = first; slot >= 0 && slot < m_nMaxDecals; slot = m_pDecals[slot].m_nNext) {
        tDecal& decal = m_pDecals[slot];
        for (int v = 0; v < decal.m_nVerts; ++v) {
            tVect3& p = decal.m_pVerts[v].m_vPos;
            if ((flags & 2) && rotation) {
                VecMulMat33(&p, rotation);
            }
            if (flags & 1)
                p = VecSum(p, translation);
        }
    }
}

// Copies the whole buffer, unused vertices included. Without a renderer, a device buffer or a lock
// it does nothing, and the copy in memory remains.
void cDecalManager::Upload(const tDecalBuffer& buffer) const
{
    cRenderBuffer* target = g_pRender && buffer.m_nVertexBuffer != -1 ? g_pRender->GetBuffer(buffer.m_nVertexBuffer)
                                                                       : nullptr;
    const int bytes = int(sizeof(tDecalBufferVertex)) * tDecalBuffer::VERTS;
    void* bits = nullptr;
    if (!target || !target->Lock(&bits, 0, bytes) || !bits)
        return;
    memcpy(bits, buffer.m_pVerts, size_t(bytes));
    target->UnLock();
}

// Returns the first empty buffer, or else the one that went longest without a new triangle, which
// its former owner then loses. The buffer counts as free until AddDecalInBuffer puts a triangle
// in, so a second call before that may return the same one.
int cDecalManager::FindFreeBuffer(const void* owner, int shader)
{
    guard(cDecalManager::FindFreeBuffer);
    int chosen = 0;
    for (int i = 0; i < g_nDecalBuffers; ++i) {
        if (m_pBuffers[i].m_nVerts == 0) {
            chosen = i;
            break;
        }
        if (m_pBuffers[i].m_fTime < m_pBuffers[chosen].m_fTime)
            chosen = i;
    }
    tDecalBuffer& buffer = m_pBuffers[chosen];
    buffer.m_pOwner = owner;
    buffer.m_nVerts = 0;
    buffer.m_nShader = shader;
    // Zeroed vertices form triangles without area. DrawDBuffer draws the full number each time, so
    // the unused part must not show.
    memset(buffer.m_pVerts, 0, sizeof(tDecalBufferVertex) * tDecalBuffer::VERTS);
    Upload(buffer);
    return chosen;
    unguard;
}

// Adds one triangle, which is why the count must be 3. Returns the index, or -1 when an argument
// is refused.
int cDecalManager::AddDecalInBuffer(int index, int shader, int count, const tDecalBufferVertex* vertices)
{
    guard(cDecalManager::AddDecalInBuffer);
    if (index < 0 || index >= g_nDecalBuffers || count != 3 || !vertices)
        return -1;
    tDecalBuffer& buffer = m_pBuffers[index];
    buffer.m_nShader = shader;
    // The time stamp FindFreeBuffer compares when no buffer is empty.
    buffer.m_fTime = m_fTime;
    // A full buffer drops its oldest triangle by moving the rest down. The count grows in threes,
    // so this equality relies on VERTS being a multiple of three.
    if (buffer.m_nVerts == tDecalBuffer::VERTS) {
        memmove(buffer.m_pVerts, buffer.m_pVerts + 3, sizeof(tDecalBufferVertex) * (tDecalBuffer::VERTS - 3));
        buffer.m_nVerts -= 3;
    }
    memcpy(buffer.m_pVerts + buffer.m_nVerts, vertices, sizeof(tDecalBufferVertex) * 3);
    Upload(buffer);
    buffer.m_nVerts += 3;
    return index;
    unguard;
}

void cDecalManager::DrawDBuffer(int index, const float* world)
{
    guard(cDecalManager::DrawDBuffer);
    if (index < 0 || index >= g_nDecalBuffers || !g_pRender || !world)
        return;
    const tDecalBuffer& buffer = m_pBuffers[index];
    if (buffer.m_nVerts == 0)
        return;
    float copy[16];
    memcpy(copy, world, sizeof copy);
    // Draws all VERTS / 3 triangles whatever the fill; those not yet written are the zeroed ones
    // and cover no pixels.
    g_pRender->DrawBuffer(buffer.m_nVertexBuffer, buffer.m_nIndexBuffer, copy, buffer.m_nShader,
                          tDecalBuffer::VERTS / 3, 4);
    unguard;
}

void InitDecalManager(cDecalLevel* level, cMaterialManager* materials)
{
    guard(InitDecalManager);
    // A second call replaces the manager of the level before; with none there, closing does
    // nothing.
    CloseDecalManager();
    g_pDecalManager = new cDecalManager(level, materials);
    unguard;
}

void CloseDecalManager()
{
    guard(CloseDecalManager);
    // The global still points to the manager while its destructor runs and is cleared afterwards.
    delete g_pDecalManager;
    g_pDecalManager = nullptr;
    unguard;
}
