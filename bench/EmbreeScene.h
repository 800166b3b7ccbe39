#pragma once
// The peer of the ray benchmarks: a triangle soup in one Embree scene on one
// thread, asked for the first hit along a segment.

#ifdef TOLVAR_BENCH_EMBREE

#include <embree3/rtcore.h>

#include <cstring>
#include <vector>

#include "engine/core/math/Vector.h"

namespace bench {

struct tEmbreeScene
{
    RTCDevice m_Device = nullptr;
    RTCScene m_Scene = nullptr;  // null without a device

    // Nine floats a triangle.
    explicit tEmbreeScene(const std::vector<float>& triangles)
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
};

} // namespace bench

#endif
