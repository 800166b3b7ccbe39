#pragma once
// The texture of a runtime stage: one texture index per animation frame (a single
// one for a still texture) and the function whose value picks the frame.
// - the light-map placeholder 0x7FFFFFFF stands where the drawn object's light map
//   goes; nothing is loaded or released for it;
// - one reference is held on every other index and on the animation function;
// - the frame is the count times the value, taken modulo the count, so that a
//   function running outside [0, 1) (a triangle runs from -1 to 1) still names a
//   frame of the list; an empty list names no texture (-1).

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderFunction;
class cShaderInterfaceTexture;

class cShaderTexture
{
public:
    static constexpr int32_t kLightMapPlaceholder = 0x7FFFFFFF;

    cShaderTexture();
    virtual ~cShaderTexture();
    cShaderTexture(const cShaderTexture&) = delete;
    cShaderTexture& operator=(const cShaderTexture&) = delete;

    // Loads the described textures in order and takes the animation function.
    void SetInterfaceTexture(const cShaderInterfaceTexture* texture);
    // The texture index of the current frame; -1 for an empty list.
    int GetTexture();

    cList<int32_t>* m_pIndices;
    cShaderFunction* m_pAnimation = nullptr;
    float m_fLastValue = 777.0f;  // no animation value gives it: the first use computes the frame
    int32_t m_nFrame = 0;
};

// Destroys a stage texture handed to a pipeline's script parameters.
void DeleteStageTexture(cShaderTexture* texture);
