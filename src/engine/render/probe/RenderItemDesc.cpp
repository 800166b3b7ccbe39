/*
 * Builds and searches the tree of render options. Every Add form goes through the plain Add, which
 * appends an empty child, and then fills in the name and value words. All FindChild forms share
 * the Find template and differ just in the test they hand to it. The tree never stores a caller's
 * text pointer, so names built in a local buffer can be passed in.
 */
#include "engine/render/probe/RenderItemDesc.h"

#include <cstdio>
#include <cstring>
#include <string>

void cRenderItemDesc::Set(const char* name)
{
    // The flag tells an empty name from no name at all: both leave the same empty text.
    m_bNamed = name != nullptr;
    m_Name = name ? name : "";
}

cRenderItemDesc* cRenderItemDesc::Add()
{
    m_Children.push_back(std::make_unique<cRenderItemDesc>());
    // The vector holds pointers, so the returned item stays where it is when later children make
    // the vector grow.
    return m_Children.back().get();
}

cRenderItemDesc* cRenderItemDesc::Add(const char* name)
{
    cRenderItemDesc* child = Add();
    child->Set(name);
    // The child is already counted here, hence the minus one: the third child gets 2.
    child->m_adwValue[0] = uint32_t(GetChildCount() - 1);
    return child;
}

int32_t cRenderItemDesc::Add(int32_t value, const char* name)
{
    cRenderItemDesc* child = Add();
    child->Set(name);
    child->m_adwValue[0] = uint32_t(value);
    return value;
}

cRenderItemDesc* cRenderItemDesc::Add(const uint32_t (&value)[3], const char* name)
{
    cRenderItemDesc* child = Add();
    child->Set(name);
    for (int i = 0; i < 3; ++i)
        child->m_adwValue[i] = value[i];
    return child;
}

cRenderItemDesc* cRenderItemDesc::Get(int32_t index) const
{
    // An index of count - 1 on an item without children is -1 and gives null, so the last child
    // can be asked for without a test.
    return index >= 0 && index < GetChildCount() ? m_Children[size_t(index)].get() : nullptr;
}

template <class tMatch>
cRenderItemDesc* cRenderItemDesc::Find(const tMatch& match, bool recursive) const
{
    // The item the search starts from is never tested itself, just what lies below it.
    for (const auto& child : m_Children)
        if (match(*child))
            return child.get();
    if (recursive)
        for (const auto& child : m_Children)
            if (cRenderItemDesc* found = child->Find(match, true))
                return found;
    return nullptr;
}

cRenderItemDesc* cRenderItemDesc::FindChild(const char* name, bool recursive) const
{
    // strstr cannot take null. An empty text, however, is contained in every name and so finds the
    // first named child.
    if (!name)
        return nullptr;
    return Find([name](const cRenderItemDesc& item) { return item.m_bNamed && strstr(item.m_Name.c_str(), name); },
                recursive);
}

cRenderItemDesc* cRenderItemDesc::FindChild(int32_t value, bool recursive) const
{
    // Compared as unsigned, the way Add stored it, so a negative value such as -1 is found again.
    return Find([value](const cRenderItemDesc& item) { return item.m_adwValue[0] == uint32_t(value); }, recursive);
}

cRenderItemDesc* cRenderItemDesc::FindChild(const uint32_t (&words)[2], bool recursive) const
{
    return Find(
        [&words](const cRenderItemDesc& item) {
            return item.m_adwValue[0] == words[0] && item.m_adwValue[1] == words[1];
        },
        recursive);
}

cRenderItemDesc* cRenderItemDesc::FindChild(const uint32_t (&words)[3], bool recursive) const
{
    return Find(
        [&words](const cRenderItemDesc& item) {
            return item.m_adwValue[0] == words[0] && item.m_adwValue[1] == words[1] && item.m_adwValue[2] == words[2];
        },
        recursive);
}

void cRenderItemDesc::WriteDesc(const char* indent) const
{
    // "+" for an item with children, "*" for a leaf: the marker a dump line would carry.
    [[maybe_unused]] const char marker = m_Children.empty() ? '*' : '+';
    // As deep as the tree goes: a fixed buffer would cut the indent of a deep item.
    const std::string deeper = std::string(indent ? indent : "") + "    ";
    for (const auto& child : m_Children)
        child->WriteDesc(deeper.c_str());
}
