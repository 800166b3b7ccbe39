// An upright cylinder against an oriented box, face by face. Each face plane cuts the
// cylinder's side in an ellipse; nine candidate slots per face say how deep the cylinder
// reaches behind the face at its four corners, along its four edges and at a cap, the
// face's value is the least of them, and the face of least value gives the contact.

#include "engine/physics/narrow/PairTests.h"

#include <cmath>

namespace {

constexpr float CONTACT_DEPTH = 0.001f;
constexpr float EMPTY = 9999999.0f;

// The box's corners and faces in the order the face tables below are written in, which
// swaps corners 2 and 3 of the box's own corner order.
constexpr int CORNER[8] = { 0, 1, 3, 2, 4, 5, 6, 7 };
// Per face, its corners at in-face coordinates (sp, sq), (sp, -sq), (-sp, -sq), (-sp, sq).
constexpr int FACE_CORNERS[6][4] = { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 0, 4, 5, 1 },
                                     { 3, 7, 6, 2 }, { 0, 3, 7, 4 }, { 1, 2, 6, 5 } };
constexpr float FACE_SIGNS[4][2] = { { 1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 } };
// Per face, the second face of its edges 0 to 3 (edge j from corner j to corner j + 1).
constexpr int EDGE_FACE[6][4] = { { 2, 5, 3, 4 }, { 2, 5, 3, 4 }, { 4, 1, 5, 0 },
                                  { 4, 1, 5, 0 }, { 0, 3, 1, 2 }, { 0, 3, 1, 2 } };
// Per corner, the three corners a box edge joins it to.
constexpr int NEIGHBOURS[8][3] = { { 1, 3, 4 }, { 0, 2, 5 }, { 1, 3, 6 }, { 0, 2, 7 },
                                   { 0, 5, 7 }, { 1, 4, 6 }, { 2, 5, 7 }, { 3, 4, 6 } };

enum eNormalKind
{
    NORMAL_FACE,  // into the box through the slot's face
    NORMAL_UP,
    NORMAL_DOWN,
    NORMAL_GIVEN,
};

struct tSlot
{
    float m_fDepth = EMPTY;
    tVect3 m_vPoint = g_vZero;
    eNormalKind m_eKind = NORMAL_FACE;
    tVect3 m_vNormal = g_vZero;

    bool Filled() const { return m_fDepth != EMPTY; }
    void Set(float depth, const tVect3& point, eNormalKind kind, const tVect3& normal = g_vZero)
    {
        m_fDepth = depth;
        m_vPoint = point;
        m_eKind = kind;
        m_vNormal = normal;
    }
};

tVect3 Along(const tVect3& o, const tVect3& d, float t)
{
    return tVect3(o.x + t * d.x, o.y + t * d.y, o.z + t * d.z);
}

tVect3 Unit(tVect3 v)
{
    VecNormalize(&v);
    return v;
}

// The horizontal part of v (world y dropped).
tVect3 Flat(const tVect3& v)
{
    return tVect3(v.x, 0.0f, v.z);
}

// A point in a face's plane by its in-face coordinates.
struct tFace2
{
    float p, q;
};

float Dot2(const tFace2& a, const tFace2& b)
{
    return a.p * b.p + a.q * b.q;
}

tFace2 Unit2(tFace2 v)
{
    const float length = std::sqrt(Dot2(v, v));
    if (length != 0.0f)
        v = { v.p / length, v.q / length };
    return v;
}

// What one call works with: the cylinder in world and box terms, the box.
struct tCylinderBox
{
    const tCylinder& cyl;
    const tOOBB& box;
    const tVect3* axes;
    float r, h, tr, th;
    tVect3 u, t, top, bottom;

    tCylinderBox(const tCylinder& c, const tOOBB& b)
        : cyl(c), box(b), axes(&b.m_vAxisX), r(c.m_fRadius), h(c.m_fHalfLength), tr(c.m_fRadius * 0.011111111f),
          th(c.m_fHalfLength * 0.016666668f)
    {
        World2Local(&g_vAxisY, axes, &u);
        World2Local(&c.m_vCentre, &b.m_vPosition, axes, &t);
        top = Along(t, u, h);
        bottom = Along(t, u, -h);
    }

    const tVect3& Corner(int c) const { return box.m_avCorners[CORNER[c]]; }
    // How far the point lies behind the plane of a face.
    float Behind(int face, const tVect3& p) const
    {
        const tPlane& plane = box.m_aPlanes[face];
        return plane.dist - VecDot(&plane.normal, &p);
    }
    // The rim point above or below p (world) lying deeper behind the face, the top on a tie.
    tVect3 DeeperRim(int face, const tVect3& p) const
    {
        const tVect3 upper(p.x, cyl.m_vCentre.y + h, p.z), lower(p.x, cyl.m_vCentre.y - h, p.z);
        return Behind(face, lower) > Behind(face, upper) ? lower : upper;
    }
};

// One face of the box: its plane, its ellipse and its nine slots.
struct tFaceTest
{
    const tCylinderBox& c;
    int face, k, pa, qa;
    float sigma, F;
    tSlot slots[9];
    // The ellipse in in-face coordinates.
    tFace2 E, major, minor;
    float a2, b2;
    tFace2 cornerXY[4];

    tFaceTest(const tCylinderBox& cb, int i)
        : c(cb), face(i), k(i / 2), pa((i / 2 + 1) % 3), qa((i / 2 + 2) % 3), sigma(i % 2 ? -1.0f : 1.0f),
          F(sigma * cb.box.m_vExtents[i / 2])
    {
    }

    float Size(int axis) const { return c.box.m_vExtents[axis]; }
    tVect3 World(const tFace2& f) const
    {
        const tVect3 local(F, f.p, f.q);
        tVect3 out;
        Local2World(&local, &c.box.m_vPosition, c.axes, static_cast<uint8_t>(k), &out);
        return out;
    }
    bool OverFace(const tVect3& world) const
    {
        tVect3 local;
        World2Local(&world, &c.box.m_vPosition, c.axes, static_cast<uint8_t>(k), &local);
        return std::fabs(local.y) <= Size(pa) && std::fabs(local.z) <= Size(qa);
    }
    tFace2 InFace(const tVect3& boxPoint) const { return { boxPoint[pa], boxPoint[qa] }; }

    // Fills the slots; false when the face is not looked at.
    bool Run()
    {
        const tVect3& u = c.u;
        if (std::fabs(u[k]) <= 0.001f)
            return false;  // the axis runs along the face
        tVect3 w = k == 0 ? tVect3(0, -u.z, u.y) : (k == 1 ? tVect3(u.z, 0, -u.x) : tVect3(-u.y, u.x, 0));
        if (std::fabs(u[pa]) < 0.001f && std::fabs(u[qa]) < 0.001f) {
            w = g_vZero;
            w[pa] = 0.70710677f;
            w[qa] = 0.70710677f;
        }
        w = Unit(w);
        const tVect3 v = Unit(VecCross(w, u));
        const tVect3 s = Unit(VecCross(v, u));
        const tVect3 g = Unit(VecDiff(c.bottom, c.top));
        if (std::fabs(g[k]) <= 0.001f)
            return false;
        const tVect3 start[3] = { Along(c.top, v, c.r), Along(c.top, v, -c.r), Along(c.top, s, c.r) };
        float lambda[3];
        for (int m = 0; m < 3; ++m)
            lambda[m] = (F - start[m][k]) / g[k];
        const float length = 2.0f * c.h;
        const bool reach1 = 0.0f < lambda[0] && lambda[0] < length, reach2 = 0.0f < lambda[1] && lambda[1] < length;
        if (!reach1 && !reach2)
            return false;
        tVect3 P[3];
        for (int m = 0; m < 3; ++m)
            P[m] = Along(start[m], g, lambda[m]);
        const tFace2 p1 = InFace(P[0]), p2 = InFace(P[1]), p3 = InFace(P[2]);
        E = { (p1.p + p2.p) * 0.5f, (p1.q + p2.q) * 0.5f };
        const tFace2 d12 = { p2.p - p1.p, p2.q - p1.q }, d3 = { E.p - p3.p, E.q - p3.q };
        a2 = Dot2(d12, d12) / 4.0f;
        major = Unit2(d12);
        b2 = Dot2(d3, d3);
        minor = Unit2(d3);
        for (int j = 0; j < 4; ++j) {
            const tFace2 corner = { FACE_SIGNS[j][0] * Size(pa), FACE_SIGNS[j][1] * Size(qa) };
            const tFace2 rel = { corner.p - E.p, corner.q - E.q };
            cornerXY[j] = { Dot2(rel, major), Dot2(rel, minor) };
        }
        CapSlot(P, lambda, length);
        for (int j = 0; j < 4; ++j)
            CornerOrEdge(j);
        return true;
    }

    void CapSlot(const tVect3 P[3], const float lambda[3], float length)
    {
        const tVect3& u = c.u;
        tSlot& slot = slots[8];
        if (std::fabs(u[k]) <= 0.999f) {
            // A tilted face: the rim points above or below where the major generators meet it.
            for (int m = 0; m < 2; ++m) {
                if (!(0.0f < lambda[m] && lambda[m] < length))
                    continue;
                if (!(std::fabs(P[m][pa]) <= Size(pa) && std::fabs(P[m][qa]) <= Size(qa)))
                    continue;
                const tVect3 rim = c.DeeperRim(face, World(InFace(P[m])));
                const float depth = c.Behind(face, rim);
                if (depth > CONTACT_DEPTH && OverFace(rim) && (!slot.Filled() || slot.m_fDepth < depth))
                    slot.Set(depth, rim, NORMAL_FACE);
            }
            return;
        }
        // A level face under or over a cap: the cap's centre when the axis meets the face.
        const float ht = u[k] > 0.0f ? c.t[k] - F : F - c.t[k];
        if (!(std::fabs(ht) <= c.h && std::fabs(c.t[pa]) <= Size(pa) && std::fabs(c.t[qa]) <= Size(qa)))
            return;
        const tVect3& T = c.cyl.m_vCentre;
        const tVect3 cap(T.x, sigma * u[k] > 0.0f ? T.y - c.h : T.y + c.h, T.z);
        tVect3 local;
        World2Local(&cap, &c.box.m_vPosition, c.axes, &local);
        slot.Set(std::fabs(F - local[k]), cap, NORMAL_FACE);
    }

    void CornerOrEdge(int j)
    {
        const tVect3& K = c.Corner(FACE_CORNERS[face][j]);
        const tVect3& T = c.cyl.m_vCentre;
        const tFace2 XY = cornerXY[j];
        const bool inEllipse = XY.p * XY.p / a2 + XY.q * XY.q / b2 - 1.0f < 0.0f;
        if (inEllipse && std::fabs(T.y - K.y) < c.h)
            InsideCorner(j, K);
        else
            Edge(j);
    }

    void InsideCorner(int j, const tVect3& K)
    {
        const tVect3& T = c.cyl.m_vCentre;
        const tVect3& O = c.box.m_vPosition;
        tSlot& slot = slots[j];
        const int corner = FACE_CORNERS[face][j];
        tVect3 edges[3];
        for (int e = 0; e < 3; ++e)
            edges[e] = Unit(VecDiff(c.Corner(NEIGHBOURS[corner][e]), K));
        // A lowest or highest corner meets a cap.
        const float up = K.y <= O.y ? 1.0f : -1.0f;
        bool extreme = true;
        for (const tVect3& e : edges)
            extreme &= up * e.y >= -c.th;
        if (extreme) {
            if (sigma * c.u[k] <= 0.0f)
                slot.Set((T.y + c.h) - K.y, K, NORMAL_UP);
            else
                slot.Set(K.y - (T.y - c.h), K, NORMAL_DOWN);
        }
        // The side through the corner's edges, in the horizontal plane.
        const tVect3 rho = Flat(VecDiff(T, K));
        const tVect3 beta = Unit(Flat(VecDiff(O, K)));
        tVect3 flat[3];
        int skip = -1;
        float most = 0.0f;
        for (int e = 0; e < 3; ++e) {
            flat[e] = Unit(Flat(edges[e]));
            const float toward = VecDot(&beta, &flat[e]);
            if (toward > 0.0f && (skip < 0 || toward > most)) {
                skip = e;
                most = toward;
            }
        }
        bool wrote = false;
        for (int e = 0; e < 3; ++e) {
            const float along = VecDot(&rho, &flat[e]);
            if (e == skip || !(along > 0.001f))
                continue;
            tVect3 nu(-flat[e].z, 0.0f, flat[e].x);
            if (VecDot(&beta, &nu) < 0.001f)
                nu = tVect3(flat[e].z, 0.0f, -flat[e].x);
            const float delta = std::sqrt(std::fmax(VecLengthSq(&rho) - along * along, 0.0f));
            float depth;
            tVect3 point;
            if (VecDot(&rho, &nu) >= 0.001f) {
                depth = delta + c.r;
                point = tVect3(T.x - delta * nu.x, K.y, T.z - delta * nu.z);
            } else {
                depth = c.r - delta;
                point = tVect3(T.x + delta * nu.x, K.y, T.z + delta * nu.z);
            }
            if (depth < slot.m_fDepth) {
                slot.Set(depth, point, NORMAL_GIVEN, nu);
                wrote = true;
            }
        }
        if (wrote)
            return;
        // The radial contact at the corner.
        const tVect3 omega = Unit(Flat(VecDiff(K, T)));
        const float depth = VecDot(&omega, &rho) + c.r;
        if (depth < slot.m_fDepth)
            slot.Set(depth, K, NORMAL_GIVEN, omega);
    }

    void Edge(int j)
    {
        const tVect3& T = c.cyl.m_vCentre;
        const tVect3& O = c.box.m_vPosition;
        tSlot& slot = slots[4 + j];
        const int next = (j + 1) % 4;
        const tFace2 from = cornerXY[j], to = cornerXY[next];
        const float dX = to.p - from.p, dY = to.q - from.q;
        const tFace2 dir = Unit2({ dX, dY });
        const float length = Dot2(dir, { dX, dY });
        tFace2 roots[2];
        if (std::fabs(dX) > c.tr) {
            const float mu = dY / dX, kappa = from.q - mu * from.p;
            const float A = 1.0f / a2 + mu * mu / b2, B = 2.0f * mu * kappa / b2, C = kappa * kappa / b2 - 1.0f;
            const float D = B * B - 4.0f * A * C;
            if (D < 0.0f)
                return;
            const float root = std::sqrt(D);
            roots[0].p = (-B + root) / (2.0f * A);
            roots[1].p = (-B - root) / (2.0f * A);
            for (tFace2& x : roots)
                x.q = mu * x.p + kappa;
        } else {
            const float left = 1.0f - from.p * from.p / a2;
            if (left < 0.0f)
                return;
            const float y = std::sqrt(b2) * std::sqrt(left);
            roots[0] = { from.p, y };
            roots[1] = { from.p, -y };
        }
        // The crossings on the edge, in world terms, and which lie within the height.
        tVect3 cross[2] = { g_vZero, g_vZero };
        bool on[2] = { false, false }, valid[2] = { false, false };
        for (int n = 0; n < 2; ++n) {
            const float at = Dot2(dir, { roots[n].p - from.p, roots[n].q - from.q });
            if (!(0.0f < at && at < length))
                continue;
            on[n] = true;
            const tFace2 f = { E.p + roots[n].p * major.p + roots[n].q * minor.p,
                               E.q + roots[n].p * major.q + roots[n].q * minor.q };
            cross[n] = World(f);
            valid[n] = std::fabs(cross[n].y - T.y) - c.h < c.th;
        }
        const int second = EDGE_FACE[face][j];
        for (int n = 0; n < 2; ++n) {
            if (!valid[n])
                continue;
            const tVect3 rim = c.DeeperRim(face, cross[n]);
            if (c.Behind(face, rim) < -c.tr || c.Behind(second, rim) < -c.tr)
                continue;
            const tVect3 up = VecDiff(rim, cross[n]);
            const float depth = VecLength(&up);
            // The one slot that keeps the larger depth.
            if (!slot.Filled() || slot.m_fDepth < depth)
                slot.Set(depth, rim, NORMAL_GIVEN, Unit(up));
        }
        if (!valid[0] && !valid[1])
            return;
        // The chord between the crossings; with one crossing, between it and the edge's
        // corner that lies inside the ellipse.
        if (on[0] != on[1]) {
            cross[on[0] ? 1 : 0] = c.Corner(FACE_CORNERS[face][InEllipse(to) ? next : j]);
        }
        const tVect3& W1 = cross[0];
        const tVect3& W2 = cross[1];
        tVect3 M((W1.x + W2.x) * 0.5f, (W1.y + W2.y) * 0.5f, (W1.z + W2.z) * 0.5f);
        if (std::fabs(M.y - T.y) > c.h) {
            const float nearer = std::fmin(std::fabs(W1.y - T.y), std::fabs(W2.y - T.y));
            if (!(nearer <= c.h && std::fabs(W1.y - W2.y) >= 0.001f))
                return;
            const float capY = M.y > T.y ? T.y + c.h : T.y - c.h;
            M = Along(W1, VecDiff(W2, W1), (capY - W1.y) / (W2.y - W1.y));
        }
        const tVect3 omega = Unit(Flat(VecDiff(M, T)));
        const tVect3 offset = Flat(VecDiff(M, T));
        const float delta = VecDot(&omega, &offset);
        const tVect3 toCentre = Unit(Flat(VecDiff(O, M)));
        float depth;
        tVect3 normal;
        if (VecDot(&toCentre, &omega) >= 0.001f) {
            depth = c.r - delta;
            normal = omega;
        } else {
            depth = delta + c.r;
            normal = tVect3(-omega.x, -omega.y, -omega.z);
        }
        if (depth < slot.m_fDepth)
            slot.Set(depth, M, NORMAL_GIVEN, normal);
    }

    bool InEllipse(const tFace2& XY) const { return XY.p * XY.p / a2 + XY.q * XY.q / b2 - 1.0f < 0.0f; }

    // The face's value: the deepest corner, unless an edge or cap slot shows less.
    const tSlot* Value() const
    {
        const tSlot* best = nullptr;
        for (int j = 0; j < 4; ++j)
            if (slots[j].Filled() && slots[j].m_fDepth > 0.0f && (!best || slots[j].m_fDepth > best->m_fDepth))
                best = &slots[j];
        const tSlot* least = nullptr;
        for (int j = 4; j < 9; ++j)
            if (slots[j].Filled() && (!least || slots[j].m_fDepth < least->m_fDepth))
                least = &slots[j];
        if (least && (!best || least->m_fDepth < best->m_fDepth))
            best = least;
        return best;
    }
};

} // namespace

int CylinderVsBox(const tCylinder* cyl, tOOBB* box, tColisionData* contact, int refresh)
{
    if (refresh)
        TransformBox(box);
    contact->m_fDepth = 0.0f;
    const tCylinderBox c(*cyl, *box);
    float best = EMPTY;
    tSlot chosen;
    int chosenFace = -1;
    for (int i = 0; i < 6; ++i) {
        tFaceTest test(c, i);
        if (!test.Run())
            continue;
        const tSlot* value = test.Value();
        if (value && value->m_fDepth < best) {
            best = value->m_fDepth;
            chosen = *value;
            chosenFace = i;
        }
    }
    if (chosenFace < 0)
        return 0;
    contact->m_fDepth = best;
    contact->m_vPoint = chosen.m_vPoint;
    switch (chosen.m_eKind) {
    case NORMAL_FACE: {
        // Into the box: -A for a face on the plus side, +A on the minus side.
        const float s = chosenFace % 2 ? 1.0f : -1.0f;
        VecScaleTo(&contact->m_vNormal, &c.axes[chosenFace / 2], s);
        break;
    }
    case NORMAL_UP:
        contact->m_vNormal = g_vAxisY;
        break;
    case NORMAL_DOWN:
        contact->m_vNormal = g_vAxisNegY;
        break;
    case NORMAL_GIVEN:
        contact->m_vNormal = chosen.m_vNormal;
        break;
    }
    // A deep overlap can leave a corner's side normal facing the box centre from the far
    // side of the axis: the contact's normal always points from the cylinder to the box.
    tVect3 toBox;
    VecSub(&toBox, &box->m_vPosition, &cyl->m_vCentre);
    if (VecDot(&contact->m_vNormal, &toBox) < 0.0f)
        VectNegate(&contact->m_vNormal, &contact->m_vNormal);
    return contact->m_fDepth > CONTACT_DEPTH;
}
