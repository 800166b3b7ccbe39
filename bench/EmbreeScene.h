#pragma once
// The peer of the ray benchmarks: a triangle soup in one Embree scene on one
// thread, asked for the first hit along a segment.

#ifdef TOLVAR_BENCH_EMBREE

#include <cstring>
#include <embree3/rtcore.h>
#include <utility>
#include <vector>

#include "engine/core/math/Vector.h"

namespace bench {

struct tEmbreeScene
{
    RTCDevice m_Device = nullptr;
    RTCScene m_Scene = nullptr;  // null without a device

    // Nine floats a triangle. With fronts (three floats a triangle), a triangle is met only
    // by a ray that runs against its front, as the level's one-sided faces are.
    explicit tEmbreeScene(const std::vector<float>& triangles, std::vector<float> fronts = {})
        : m_Fronts(std::move(fronts))
    {
        m_Device = rtcNewDevice("threads=1");
        if (!m_Device)
            return;
        RTCGeometry geometry = rtcNewGeometry(m_Device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const size_t n = triangles.size() / 9;
        auto* vertices = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
        auto* indexes = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
        memcpy(vertices, triangles.data(), 9 * n * sizeof(float));
        for (unsigned i = 0; i < 3 * n; ++i)
            indexes[i] = i;
        if (!m_Fronts.empty()) {
            rtcSetGeometryUserData(geometry, this);
            rtcSetGeometryIntersectFilterFunction(geometry, FromFront);
        }
        rtcCommitGeometry(geometry);
        m_Scene = rtcNewScene(m_Device);
        rtcAttachGeometry(m_Scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(m_Scene);
    }
    ~tEmbreeScene()
    {
        if (m_Scene)
            rtcReleaseScene(m_Scene);
        if (m_Device)
            rtcReleaseDevice(m_Device);
    }
    tEmbreeScene(const tEmbreeScene&) = delete;
    tEmbreeScene& operator=(const tEmbreeScene&) = delete;

    // The distance to the first hit along the unit dir within length, or -1 for
    // none; triangle, when given, gets the hit triangle's index.
    float Distance(const tVect3& start, const tVect3& dir, float length, unsigned* triangle = nullptr) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rh;
        rh.ray.org_x = start.x;
        rh.ray.org_y = start.y;
        rh.ray.org_z = start.z;
        rh.ray.dir_x = dir.x;
        rh.ray.dir_y = dir.y;
        rh.ray.dir_z = dir.z;
        rh.ray.tnear = 0.0f;
        rh.ray.tfar = length;
        rh.ray.time = 0.0f;
        rh.ray.mask = 0xFFFFFFFFu;
        rh.ray.id = 0;
        rh.ray.flags = 0;
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(m_Scene, &context, &rh);
        if (triangle)
            *triangle = rh.hit.primID;
        return rh.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1.0f : rh.ray.tfar;
    }

private:
    std::vector<float> m_Fronts;

    static void FromFront(const RTCFilterFunctionNArguments* args)
    {
        const auto* scene = static_cast<const tEmbreeScene*>(args->geometryUserPtr);
        for (unsigned i = 0; i < args->N; ++i) {
            if (!args->valid[i])
                continue;
            const float* front = &scene->m_Fronts[3 * size_t(RTCHitN_primID(args->hit, args->N, i))];
            const float along = RTCRayN_dir_x(args->ray, args->N, i) * front[0]
                                + RTCRayN_dir_y(args->ray, args->N, i) * front[1]
                                + RTCRayN_dir_z(args->ray, args->N, i) * front[2];
            if (!(along < 0.0f))
                args->valid[i] = 0;
        }
    }
};

} // namespace bench

#endif
