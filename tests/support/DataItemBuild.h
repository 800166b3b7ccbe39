#pragma once
// Data items built in a few lines: float lists, custom items of float columns,
// texts and nodes. Every builder hands back an item the caller (or the node it
// is put into) owns.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/data/DataItem.h"

namespace test {

inline cDataItemFloat* FloatItem(const char* name, std::initializer_list<float> values)
{
    auto* item = new cDataItemFloat(name);
    int i = 0;
    for (float v : values)
        item->m_Values.Set(v, i++);
    return item;
}

// Column j holds value j of every row.
inline cDataItemCustom* ColumnItem(const char* name, const std::vector<std::vector<float>>& rows, int columns)
{
    auto* item = new cDataItemCustom(name);
    for (int j = 0; j < columns; j++) {
        auto* column = new cDataItemFloat("column");
        for (size_t i = 0; i < rows.size(); i++)
            column->m_Values.Set(j < int(rows[i].size()) ? rows[i][j] : 0.0f, int(i));
        item->SetSubItem(column, j);
    }
    return item;
}

inline cDataItemString* TextItem(const char* name, const char* text)
{
    auto* item = new cDataItemString(name);
    item->Set(text, 0);
    return item;
}

inline cDataItemNode* NodeItem(const char* name, std::initializer_list<cDataItem*> children)
{
    auto* node = new cDataItemNode(name);
    int i = 0;
    for (cDataItem* child : children)
        node->Set(child, i++);
    return node;
}

inline std::unique_ptr<cDataItemNode> RootNode(std::initializer_list<cDataItem*> children)
{
    return std::unique_ptr<cDataItemNode>(NodeItem("root", children));
}

} // namespace test
