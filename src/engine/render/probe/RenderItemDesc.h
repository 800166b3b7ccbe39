#pragma once
// One item of the hardware description: a name, up to three values and ordered
// children. The render interface checks a video configuration against the tree.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cRenderItemDesc
{
public:
    explicit cRenderItemDesc(const char* name = "", int32_t value0 = 0, int32_t value1 = 0, int32_t value2 = 0);
    cRenderItemDesc(const cRenderItemDesc&) = delete;
    cRenderItemDesc& operator=(const cRenderItemDesc&) = delete;

    void SetName(const char* name) { m_Name = name ? name : ""; }
    const char* GetName() const { return m_Name.c_str(); }
    int32_t GetValue(int index) const { return index >= 0 && index < 3 ? m_anValues[index] : 0; }

    // The new child, owned by this item.
    cRenderItemDesc* AddChild(const char* name, int32_t value0 = 0, int32_t value1 = 0, int32_t value2 = 0);
    int GetChildCount() const { return int(m_Children.size()); }
    // Null outside the list.
    cRenderItemDesc* GetChild(int index) const;
    // The first direct child with that first value, name, or first and second values; null when none.
    cRenderItemDesc* FindByValue(int32_t value) const;
    cRenderItemDesc* FindByName(const char* name) const;
    cRenderItemDesc* FindByPair(int32_t value0, int32_t value1) const;

    // Walks the tree for a diagnostic; it writes nothing.
    void WriteDesc(int depth = 0) const;

private:
    std::string m_Name;
    int32_t m_anValues[3];
    std::vector<std::unique_ptr<cRenderItemDesc>> m_Children;
};
