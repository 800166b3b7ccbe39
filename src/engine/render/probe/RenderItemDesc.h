#pragma once
// One item of the render option tree: a display name, three value words and
// ordered children.
// - The item owns its name and its children; deleting it deletes its subtree.
//   Children are only ever appended.
// - The four FindChild forms scan the direct children in order first; only when
//   none matches, and the search is recursive, do they search each child's
//   subtree in child order, so a deep match in an earlier child wins over a
//   shallow one in a later child. A name matches when it contains the text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cRenderItemDesc
{
public:
    cRenderItemDesc() = default;
    virtual ~cRenderItemDesc() = default;
    cRenderItemDesc(const cRenderItemDesc&) = delete;
    cRenderItemDesc& operator=(const cRenderItemDesc&) = delete;

    // Keeps a copy; null leaves the item without a name.
    void Set(const char* name);
    // Null for an item without a name.
    const char* GetName() const { return m_bNamed ? m_Name.c_str() : nullptr; }
    // Word 0 to 2; 0 outside them.
    uint32_t GetValue(int word) const { return word >= 0 && word < 3 ? m_adwValue[word] : 0; }
    int32_t GetChildCount() const { return int32_t(m_Children.size()); }

    // An empty child.
    cRenderItemDesc* Add();
    // A named child whose value word 0 is its position among its siblings.
    cRenderItemDesc* Add(const char* name);
    // A named child with value word 0; answers the value.
    int32_t Add(int32_t value, const char* name);
    // A named child with all three value words.
    cRenderItemDesc* Add(const uint32_t (&value)[3], const char* name);

    // The child at the index; null outside the children.
    cRenderItemDesc* Get(int32_t index) const;

    cRenderItemDesc* FindChild(const char* name, bool recursive) const;
    // By value word 0.
    cRenderItemDesc* FindChild(int32_t value, bool recursive) const;
    // By value words 0 and 1: a resolution by width and height.
    cRenderItemDesc* FindChild(const uint32_t (&words)[2], bool recursive) const;
    // By all three value words.
    cRenderItemDesc* FindChild(const uint32_t (&words)[3], bool recursive) const;

    // A trace walk of the subtree, each level indented four spaces more; it writes nothing.
    void WriteDesc(const char* indent) const;

private:
    template <class tMatch>
    cRenderItemDesc* Find(const tMatch& match, bool recursive) const;

    std::string m_Name;
    bool m_bNamed = false;
    uint32_t m_adwValue[3] = {};
    std::vector<std::unique_ptr<cRenderItemDesc>> m_Children;
};
