#pragma once
// How much of its convex hull a silhouette fills: a body with fins and a forked
// tail, or a hull under its decks and outboard, notches its outline and fills less
// than a box or an ellipse does.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace test {

// cells: width x height, rows first, non-zero where covered; 0 for an empty one.
inline float HullFill(const std::vector<uint8_t>& cells, int width, int height)
{
    std::vector<std::pair<int, int>> points;
    int covered = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (cells[size_t(y * width + x)]) {
                covered++;
                for (int c = 0; c < 4; c++)
                    points.push_back({ x + (c & 1), y + (c >> 1) });
            }
    if (covered == 0)
        return 0.0f;
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const auto cross = [](const std::pair<int, int>& o, const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return double(a.first - o.first) * double(b.second - o.second)
               - double(a.second - o.second) * double(b.first - o.first);
    };
    std::vector<std::pair<int, int>> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); i++) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            k--;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            k--;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    double area = 0;
    for (size_t i = 0; i < hull.size(); i++) {
        const auto& p = hull[i];
        const auto& q = hull[(i + 1) % hull.size()];
        area += double(p.first) * q.second - double(q.first) * p.second;
    }
    return float(double(covered) / (std::fabs(area) * 0.5));
}

} // namespace test
