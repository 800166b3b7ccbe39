// Data-item text files: one tree read against a pool that declares items of
// every type, then every value of the tree visited as its users would.

#include <cstring>
#include <string>

#include "DataItemTree.h"
#include "FuzzSupport.h"
#include "engine/core/data/DataItemFile.h"

namespace {

// Walks the tree depth first and folds something of each value into one count, so the result
// depends on what was read. An INT item "ab" with an empty user name and the values 4 and 7 gives
// 2 + 0 + 0 + 1 = 3.
size_t Visit(const cDataItem* item)
{
    // A null root or null child node adds nothing and ends that branch.
    if (!item)
        return 0;
    size_t seen = strlen(item->m_szName) + strlen(item->m_szUserName);
    for (int i = 0; i < item->GetCount(); i++) {
        switch (item->GetType()) {
        case cDataItem::NODE: seen += Visit(static_cast<const cDataItemNode*>(item)->m_Values[i]); break;
        case cDataItem::INT: seen += static_cast<const cDataItemInt*>(item)->m_Values[i] & 1; break;
        case cDataItem::DATE: seen += static_cast<const cDataItemDate*>(item)->m_Values[i] & 1; break;
        // Comparing instead of converting keeps this defined for NaN, negative and huge floats,
        // which a cast to size_t would not be.
        case cDataItem::FLOAT: seen += static_cast<const cDataItemFloat*>(item)->m_Values[i] > 0; break;
        case cDataItem::STRING:
        case cDataItem::LITERAL: {
            const char* text = static_cast<const cDataItemLiteral*>(item)->m_Values[i];
            seen += text ? strlen(text) : 0;
            break;
        }
        case cDataItem::CUSTOM: {
            const cDataItemCustom* custom = static_cast<const cDataItemCustom*>(item);
            // Here m_Values is indexed by column and i is the row: with two columns and three
            // rows, i = 1 reads value 1 of both columns. Columns of other types are skipped.
            for (int k = 0; k < custom->GetSubItemCount(); k++) {
                const cDataItem* column = custom->m_Values[k];
                // A column holds as many values as its row item says.
                if (column->GetType() == cDataItem::STRING || column->GetType() == cDataItem::LITERAL) {
                    const char* text = static_cast<const cDataItemLiteral*>(column)->m_Values[i];
                    seen += text ? strlen(text) : 0;
                } else if (column->GetType() == cDataItem::FLOAT) {
                    seen += static_cast<const cDataItemFloat*>(column)->m_Values[i] > 0;
                } else if (column->GetType() == cDataItem::INT) {
                    seen += static_cast<const cDataItemInt*>(column)->m_Values[i] & 1;
                } else if (column->GetType() == cDataItem::DATE) {
                    seen += static_cast<const cDataItemDate*>(column)->m_Values[i] & 1;
                }
            }
            break;
        }
        }
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("fuzz.dat", data, size);
    fuzz::Load([&] {
        cDataItemFile file;
        file.DeclareHeader();
        // The declarations go into the file's own pool, so they must precede Load, which reads the
        // tree against them.
        fuzz::DeclareTreeItems(file.m_DefPool);
        if (file.Load(path.c_str())) {
            // The visit stays inside the lambda because file is destroyed at its end.
            fuzz::Keep(Visit(file.m_pRoot));
        }
    });
    return 0;
}
