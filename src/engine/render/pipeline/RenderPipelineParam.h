#pragma once
// The parameter block of a render pipeline: raw bytes whose offsets each pipeline
// class gives a meaning, values 4 bytes each in the machine's order. A shader with a
// custom pipeline owns one sized by the pipeline; the render front end owns one of
// 128 bytes through which the game passes per-frame values. The accessors check no
// offset: callers keep offset + 4 (a matrix: offset + 64) within the size given to Init.

#include <cstdint>

class cRenderPipelineParam
{
public:
    cRenderPipelineParam() = default;
    virtual ~cRenderPipelineParam();
    cRenderPipelineParam(const cRenderPipelineParam&) = delete;
    cRenderPipelineParam& operator=(const cRenderPipelineParam&) = delete;

    // A new block of size bytes (contents not cleared) in place of any previous one.
    uint8_t* Init(uint32_t size);

    void SetInt(int offset, int32_t value);
    void SetFloat(int offset, float value);
    int32_t GetInt(int offset) const;
    float GetFloat(int offset) const;
    // The 16 floats of a 4 x 4 matrix at the offset.
    void SetPipelineMatrixParam(int offset, const float* matrix);

    uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_dwSize; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_dwSize = 0;
};
