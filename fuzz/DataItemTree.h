#pragma once
// The item kinds of the data-item target's trees, one of each field type, declared
// alike by the target and by the seeds it starts from.

#include "engine/core/data/DataItemFile.h"

namespace fuzz {

inline void DeclareTreeItems(cDataItemDefPool& pool)
{
    pool.AddItemDefCustom("group", cDataItem::NODE, -1);
    pool.AddItemDefCustom("flags", cDataItem::INT, -1);
    pool.AddItemDefCustom("ratio", cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("label", cDataItem::STRING, -1);
    pool.AddItemDefCustom("word", cDataItem::LITERAL, -1);
    pool.AddItemDefCustom("when", cDataItem::DATE, -1);
    pool.AddItemDefCustom("position", cDataItem::FLOAT, cDataItem::FLOAT, cDataItem::FLOAT, -1);
    pool.AddItemDefCustom("row", cDataItem::INT, cDataItem::STRING, cDataItem::LITERAL, cDataItem::DATE, -1);
}

} // namespace fuzz
