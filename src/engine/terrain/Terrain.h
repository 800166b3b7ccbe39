#pragma once
// The height-field terrain. Stand-in until the terrain lands: only the mip-map
// bias of its textures, which the game's console sets before any terrain exists.

class cTerrain
{
public:
    // Kept for every terrain, present and to come.
    static void SetMipMapKBias(float bias) { s_fMipMapKBias = bias; }
    static float GetMipMapKBias() { return s_fMipMapKBias; }

private:
    static float s_fMipMapKBias;
};
