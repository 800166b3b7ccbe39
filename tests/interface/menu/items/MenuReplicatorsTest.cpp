/*
 * Checks how registered menu item records are linked to their base records and written out as
 * text. Each record gives a type and a base type; LinkReplicators turns these into m_pBase
 * pointers, and SaveItem and SaveReplicatorsToFile then produce the text. One test exports the
 * program's own registry into a temporary directory, while the others build small chains by hand.
 * Larger results are compared with golden files.
 */
#include "interface/menu/items/MenuReplicators.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/Files.h"

namespace {

// The golden records are stored with line feeds; the files hold CR LF.
std::string WithCrLf(const std::string& text)
{
    // The input must have bare line feeds: text that already holds CR LF would get a second
    // carriage return before each line feed.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Golden(const char* name)
{
    return test::ReadFile(std::string(TOLVAR_SOURCE_DIR "/tests/interface/menu/items/") + name);
}

// A registry of its own: records chained by hand, in registration order.
struct tChain
{
    explicit tChain(std::initializer_list<tMenuReplicator*> records)
    {
        // The sentinel is the head of the chain and stands for no item. The chain keeps plain
        // pointers, so the records must outlive its use, and a copied tChain would leave the first
        // record pointing back at the old sentinel.
        tMenuReplicator* last = &m_Sentinel;
        for (tMenuReplicator* record : records) {
            last->m_pNext = record;
            record->m_pPrev = last;
            last = record;
        }
    }
    tMenuReplicator m_Sentinel;
};

// m_pBase is left for LinkReplicators to fill. The record is returned by value, so it can be
// chained only once it sits in its final variable.
tMenuReplicator Record(const char* name, int type, int baseType, tMenuFunc* funcs)
{
    tMenuReplicator record;
    record.m_CreateFunc = "CreateItem";
    record.m_Description = name;
    record.m_nType = type;
    record.m_nBaseType = baseType;
    record.m_pFuncs = funcs;
    return record;
}

// Releases a function list together with its parameters. The next pointer is read before the node
// that holds it is deleted.
void Free(tMenuFunc* funcs)
{
    while (funcs) {
        for (tMenuFuncParam* param : funcs->m_Params)
            delete param;
        tMenuFunc* next = funcs->m_pNext;
        delete funcs;
        funcs = next;
    }
}

} // namespace

TEST(MenuReplicators, ExportWritesTheRegisteredItemsAndEmptyFilesBesideThem)
{
    test::cTempDir root;
    std::filesystem::create_directories(root.Path() / "bin");
    std::filesystem::create_directories(root.Path() / "Tolvar");
    const auto previous = std::filesystem::current_path();
    // The export works relative to the current directory: run from bin, it writes to Tolvar/Med
    // beside it. It also makes the Med directory, since the test creates just Tolvar.
    std::filesystem::current_path(root.Path() / "bin");
    ExportMenuReplicators();
    // The current directory belongs to the whole process, so it is put back before the checks,
    // which could otherwise leave it changed for later tests.
    std::filesystem::current_path(previous);

    const std::string items = test::ReadFile(root / "Tolvar/Med/MedItems.med");
    EXPECT_EQ(items, WithCrLf(Golden("MedItems.golden")));
    EXPECT_EQ(test::ReadFile(root / "Tolvar/Med/MedMenus.med"), WithCrLf(Golden("MedMenus.golden")));
    for (const char* name : { "Hud.med", "Maps.med", "HudItems.med", "MapItem.med" }) {
        EXPECT_TRUE(std::filesystem::exists(root / (std::string("Tolvar/Med/") + name))) << name;
        EXPECT_EQ(test::ReadFile(root / (std::string("Tolvar/Med/") + name)), "") << name;
    }
}

// Custom finds List among the records before it, while List finds Text only by searching ahead.
// Root names its own type as its base and gets no base pointer, so following m_pBase ends there
// and does not loop.
TEST(MenuReplicators, LinkingFindsBasesBackwardsThenForwards)
{
    using R = cMenuReplicators;
    tMenuReplicator list = Record("List", 16, 2, nullptr);     // its base registered later
    tMenuReplicator root = Record("Root", 1, 1, nullptr);
    tMenuReplicator text = Record("Text", 2, 1, nullptr);
    tMenuReplicator custom = Record("Custom", 32, 16, nullptr);
    tChain chain{ &list, &root, &text, &custom };
    R::LinkReplicators(&chain.m_Sentinel);
    EXPECT_EQ(root.m_pBase, nullptr);
    EXPECT_EQ(text.m_pBase, &root);
    EXPECT_EQ(list.m_pBase, &text);
    EXPECT_EQ(custom.m_pBase, &list);
    // A record whose base type nobody has stays a root.
    tMenuReplicator orphan = Record("Orphan", 8, 4, nullptr);
    tChain alone{ &orphan };
    R::LinkReplicators(&alone.m_Sentinel);
    EXPECT_EQ(orphan.m_pBase, nullptr);
}

// Both lists hold the setter SetShader, once under the key Shader and once under Picture. The
// redefinition is recognised by the setter, not by the key, so Picture takes the place of Shader.
TEST(MenuReplicators, ASetterRedefinedByASubclassIsWrittenOnceWithTheSubclassKey)
{
    using R = cMenuReplicators;
    tMenuFunc* baseFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("Shader", "SetShader", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("Color", "SetColor", "ARGB", R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD") })),
        R::AddMenuFunc("NoSetter", nullptr, nullptr, {}),
    });
    // A nullptr ends a parameter list, so this parameter, placed behind one, is not taken up. Free
    // therefore does not reach it, and the test deletes it separately.
    tMenuFuncParam* unreached = R::AddMenuFuncParam("Float");
    tMenuFunc* subFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("Picture", "SetShader", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "A", "B", "" , "C" }), nullptr, unreached })),
    });
    EXPECT_EQ(R::AddMenuFuncParam(""), nullptr);
    EXPECT_EQ(R::AddMenuFuncParam(nullptr), nullptr);
    tMenuReplicator base = Record("Base", 1, 1, baseFuncs);
    tMenuReplicator sub = Record("Sub", 256, 1, subFuncs);
    tChain chain{ &base, &sub };
    // Linking has to come before saving: it sets sub.m_pBase, the pointer that leads from Sub to
    // the functions of Base.
    R::LinkReplicators(&chain.m_Sentinel);
    const std::string text = R::SaveItem(&sub);
    EXPECT_EQ(text, WithCrLf(Golden("SubItem.golden")));

    test::cTempDir dir;
    R::SaveReplicatorsToFile((dir / "two.med").c_str(), &chain.m_Sentinel);
    EXPECT_EQ(test::ReadFile(dir / "two.med"), text + R::SaveItem(&base)) << "last registered first";
    // A file that cannot be made is skipped without a word.
    R::SaveReplicatorsToFile((dir / "none/x.med").c_str(), &chain.m_Sentinel);
    EXPECT_FALSE(std::filesystem::exists(dir / "none/x.med"));
    Free(baseFuncs);
    Free(subFuncs);
    delete unreached;
}
