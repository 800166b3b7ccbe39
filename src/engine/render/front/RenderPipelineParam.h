#pragma once
// The parameter block of a render pipeline. Stand-in until the pipelines land:
// a zeroed block of the size it is made with.

#include <cstddef>
#include <cstdint>
#include <vector>

class cRenderPipelineParam
{
public:
    void Init(int size) { m_Block.assign(size > 0 ? size_t(size) : 0, 0); }
    uint8_t* GetData() { return m_Block.data(); }
    int GetSize() const { return int(m_Block.size()); }

private:
    std::vector<uint8_t> m_Block;
};
