#pragma once
// What the stream data reads of a data-item tree, in four operations: a child by
// name, the value count, the name, and one element (a child of a node, or value
// index of a component). A multi-component item is a custom item with one
// sub-item per component; its count is that of its first component. Nothing
// read past the values: an element outside them is the zero element.

#include <cstdint>

class cDataItem;

struct tItemElement
{
    const cDataItem* m_pChild = nullptr;  // of a node
    float m_fValue = 0.0f;                // of a float or integer value
    int32_t m_nValue = 0;                 // of an integer or float value
    const char* m_pszText = nullptr;      // of a text value
};

class cDataItemView
{
public:
    // The first child of the node with that exact name; null when none.
    static const cDataItem* Child(const cDataItem* node, const char* name);
    // 0 for a null item.
    static int Count(const cDataItem* item);
    static const char* Name(const cDataItem* item);
    static tItemElement Element(const cDataItem* item, int component, int index);
};
