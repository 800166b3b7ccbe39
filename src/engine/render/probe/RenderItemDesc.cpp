#include "engine/render/probe/RenderItemDesc.h"

#include <cstring>

cRenderItemDesc::cRenderItemDesc(const char* name, int32_t value0, int32_t value1, int32_t value2)
    : m_Name(name ? name : ""), m_anValues{ value0, value1, value2 }
{
}

cRenderItemDesc* cRenderItemDesc::AddChild(const char* name, int32_t value0, int32_t value1, int32_t value2)
{
    m_Children.push_back(std::make_unique<cRenderItemDesc>(name, value0, value1, value2));
    return m_Children.back().get();
}

cRenderItemDesc* cRenderItemDesc::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_Children[size_t(index)].get() : nullptr;
}

cRenderItemDesc* cRenderItemDesc::FindByValue(int32_t value) const
{
    for (const auto& child : m_Children)
        if (child->m_anValues[0] == value)
            return child.get();
    return nullptr;
}

cRenderItemDesc* cRenderItemDesc::FindByName(const char* name) const
{
    for (const auto& child : m_Children)
        if (name && child->m_Name == name)
            return child.get();
    return nullptr;
}

cRenderItemDesc* cRenderItemDesc::FindByPair(int32_t value0, int32_t value1) const
{
    for (const auto& child : m_Children)
        if (child->m_anValues[0] == value0 && child->m_anValues[1] == value1)
            return child.get();
    return nullptr;
}

void cRenderItemDesc::WriteDesc(int depth) const
{
    for (const auto& child : m_Children)
        child->WriteDesc(depth + 1);
}
