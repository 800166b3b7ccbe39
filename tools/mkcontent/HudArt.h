#pragma once
// The HUD's and the menus' atlases painted as art over the rectangles of
// HudAtlas.h: bevelled plates with gradients, gauges, dials and icons, their labels
// and numbers through FreeType in the HUD's label colour.

#include <cstdint>
#include <vector>

namespace mkcontent {

// ARGB, rows top first, side x side; the atlas's shader name picks the rectangles.
std::vector<uint32_t> HudAtlas(const char* atlas, int side, uint32_t background);

} // namespace mkcontent
