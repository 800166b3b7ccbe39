/*
 * Reads a data-item tree without changing it, and answers null items and positions out of range
 * with null, 0, an empty string or a zero element. Because null items are accepted throughout,
 * callers can chain Child into Count or Element and test just the last result. Child and text
 * pointers handed out belong to the tree and are good only while it lives.
 */
#include "engine/shader/rsd/DataItemView.h"

#include <cstring>

#include "engine/core/data/DataItem.h"

const cDataItem* cDataItemView::Child(const cDataItem* node, const char* name)
{
    if (!node || !name || node->GetType() != cDataItem::NODE)
        return nullptr;
    const auto* parent = static_cast<const cDataItemNode*>(node);
    for (int i = 0; i < parent->m_Values.GetCount(); i++) {
        const cDataItem* child = parent->m_Values[i];
        if (child && strcmp(child->m_szName, name) == 0)
            return child;
    }
    return nullptr;
}

int cDataItemView::Count(const cDataItem* item)
{
    return item ? item->GetCount() : 0;
}

const char* cDataItemView::Name(const cDataItem* item)
{
    return item ? item->m_szName : "";
}

tItemElement cDataItemView::Element(const cDataItem* item, int component, int index)
{
    tItemElement element;
    if (!item || index < 0)
        return element;
    // A custom item is first reduced to the sub-item of the component, and component becomes 0 to
    // pass the test below: component 2, index 5 reads value 5 of sub-item 2. For other items a
    // component besides 0 gives the zero element.
    if (item->GetType() == cDataItem::CUSTOM) {
        const auto* custom = static_cast<const cDataItemCustom*>(item);
        if (component < 0 || component >= custom->m_Values.GetCount())
            return element;
        item = custom->m_Values[component];
        component = 0;
        if (!item)
            return element;
    }
    if (component != 0 || index >= item->GetCount())
        return element;
    switch (item->GetType()) {
    case cDataItem::NODE:
        element.m_pChild = static_cast<const cDataItemNode*>(item)->m_Values[index];
        break;
    case cDataItem::INT:
        element.m_nValue = static_cast<const cDataItemInt*>(item)->m_Values[index];
        element.m_fValue = float(element.m_nValue);
        break;
    case cDataItem::FLOAT:
        // The integer form drops the fraction: 2.9 gives 2 and -1.5 gives -1.
        element.m_fValue = static_cast<const cDataItemFloat*>(item)->m_Values[index];
        // Outside the range of an integer (or not a number) is no index at all.
        if (element.m_fValue >= -2147483648.0f && element.m_fValue < 2147483648.0f)
            element.m_nValue = int32_t(element.m_fValue);
        break;
    case cDataItem::STRING:
    case cDataItem::LITERAL:
        element.m_pszText = static_cast<const cDataItemLiteral*>(item)->m_Values[index];
        break;
    default:
        break;
    }
    return element;
}
