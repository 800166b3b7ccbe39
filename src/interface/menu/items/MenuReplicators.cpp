/*
 * Keeps four linked lists of class records for the menu editor and writes them out as tagged text.
 * A record is built from parameters, functions and strings, then appended behind one of the
 * sentinel records that the singleton holds. The export first resolves each record's base type
 * value to a pointer within its own list, then walks the lists backwards and formats one record at
 * a time into a string. That order matters, because the keys inherited from the bases are found
 * through those pointers.
 */
#include "interface/menu/items/MenuReplicators.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/FileSystem.h"

namespace {

void Line(std::string& out, int tabs, const std::string& text)
{
    out.append(size_t(tabs), '\t');
    out += text;
    out += "\r\n";
}

// The tag, the value one tab deeper unless null, the closing tag.
void SaveSection(std::string& out, int tabs, const char* tag, const char* value)
{
    // An empty but non-null value still gets a line of its own, holding only tabs, while null
    // leaves the two tags adjacent.
    Line(out, tabs, std::string("<") + tag + ">");
    if (value)
        Line(out, tabs + 1, value);
    Line(out, tabs, std::string("</") + tag + ">");
}

// The Func_Args pair is written even without parameters, whereas the Choice pair appears only when
// there are choices.
void SaveArgs(std::string& out, const tMenuFunc& func)
{
    Line(out, 3, "<Func_Args>");
    for (const tMenuFuncParam* param : func.m_Params) {
        Line(out, 4, "<Arg>");
        Line(out, 5, "<Type>" + param->m_Type + "</Type>");
        if (!param->m_Choices.empty()) {
            Line(out, 5, "<Choice>");
            for (const std::string& choice : param->m_Choices)
                Line(out, 6, choice);
            Line(out, 5, "</Choice>");
        }
        Line(out, 4, "</Arg>");
    }
    Line(out, 3, "</Func_Args>");
}

void SaveItemFunc(std::string& out, const tMenuFunc& func)
{
    Line(out, 2, "<Item_Func>");
    SaveSection(out, 3, "Func_Name", func.Setter());
    SaveSection(out, 3, "Func_EdName", func.Key());
    SaveSection(out, 3, "Func_Help", func.Help());
    SaveArgs(out, func);
    Line(out, 2, "</Item_Func>");
}

// The keys of the class and then of its bases; a setter written once hides the bases' keys of it.
void SaveItemProps(std::string& out, const tMenuReplicator* record)
{
    // The list of setters spans the whole walk, so the entry of a derived class wins over a base's
    // entry with the same setter. A function without a setter is skipped and hides nothing.
    std::vector<std::string> marked;
    marked.reserve(16);
    for (const tMenuReplicator* cls = record; cls; cls = cls->m_pBase) {
        for (const tMenuFunc* func = cls->m_pFuncs; func; func = func->m_pNext) {
            const char* setter = func->Setter();
            if (!setter || !*setter || std::find(marked.begin(), marked.end(), setter) != marked.end())
                continue;
            marked.emplace_back(setter);
            SaveItemFunc(out, *func);
        }
        // Stops the walk at a record that is its own base, which would otherwise repeat for ever.
        if (cls->m_pBase == cls)
            break;
    }
}

// The directory of the path, made when missing, so that the files can be created.
void MakeParentDirectory(const char* path)
{
    // Only the last directory of the path is created, so its own parent must exist. The result of
    // mkdir is ignored: an existing directory makes it fail without harm, and any other failure
    // shows when the file cannot be opened.
    std::string resolved;
    FsResolvePath(path, resolved);
    const size_t slash = resolved.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        mkdir(resolved.substr(0, slash).c_str(), 0755);
}

} // namespace

cMenuReplicators::cMenuReplicators() = default;

cMenuReplicators::~cMenuReplicators()
{
    for (tMenuReplicator* sentinel : { &m_Menus, &m_Items, &m_HudItems, &m_MapItems })
        FreeFuncs(sentinel);
}

// Deletes the records as well as their functions and parameters. Each next pointer is read before
// its owner is deleted, and the sentinel stays because it is a member of the registry.
void cMenuReplicators::FreeFuncs(tMenuReplicator* sentinel)
{
    for (tMenuReplicator* record = sentinel->m_pNext; record;) {
        for (tMenuFunc* func = record->m_pFuncs; func;) {
            for (tMenuFuncParam* param : func->m_Params)
                delete param;
            tMenuFunc* next = func->m_pNext;
            delete func;
            func = next;
        }
        tMenuReplicator* next = record->m_pNext;
        delete record;
        record = next;
    }
    sentinel->m_pNext = nullptr;
}

cMenuReplicators& cMenuReplicators::Get()
{
    // A function-local static is built at the first call, so it is ready for initialisers that
    // register records before main, whatever order the translation units start in.
    static cMenuReplicators registry;
    return registry;
}

tMenuFuncParam* cMenuReplicators::AddMenuFuncParam(const char* type, std::initializer_list<const char*> choices)
{
    if (!type || !*type)
        return nullptr;
    auto* param = new tMenuFuncParam{ type, {} };
    for (const char* choice : choices) {
        // A null or empty choice ends the list: { "a", "", "b" } keeps just "a".
        if (!choice || !*choice)
            break;
        param->m_Choices.emplace_back(choice);
    }
    return param;
}

std::vector<tMenuFuncParam*> cMenuReplicators::AddMenuFuncParams(std::initializer_list<tMenuFuncParam*> params)
{
    std::vector<tMenuFuncParam*> list;
    for (tMenuFuncParam* param : params) {
        // AddMenuFuncParam returns null for an empty type, so such an entry also cuts off the
        // parameters listed after it.
        if (!param)
            break;
        list.push_back(param);
    }
    return list;
}

tMenuFunc* cMenuReplicators::AddMenuFunc(const char* key, const char* setter, const char* help,
                                         std::vector<tMenuFuncParam*> params)
{
    auto* func = new tMenuFunc;
    // The flags keep null apart from empty text, which the strings alone cannot do. Key(),
    // Setter() and Help() turn a cleared flag back into null.
    func->m_bKey = key != nullptr;
    func->m_Key = key ? key : "";
    func->m_bSetter = setter != nullptr;
    func->m_Setter = setter ? setter : "";
    func->m_bHelp = help != nullptr;
    func->m_Help = help ? help : "";
    func->m_Params = std::move(params);
    return func;
}

tMenuFunc* cMenuReplicators::AddMenuFuncs(std::initializer_list<tMenuFunc*> funcs)
{
    tMenuFunc* first = nullptr;
    tMenuFunc* last = nullptr;
    for (tMenuFunc* func : funcs) {
        if (!func)
            break;
        (last ? last->m_pNext : first) = func;
        last = func;
    }
    return first;
}

// An empty list gives the sentinel itself, so Append and the backward walks need no special case.
tMenuReplicator* cMenuReplicators::Last(const tMenuReplicator* sentinel)
{
    const tMenuReplicator* last = sentinel;
    while (last->m_pNext)
        last = last->m_pNext;
    return const_cast<tMenuReplicator*>(last);
}

// The first record gets the sentinel as its previous, which is where the backward walks stop. The
// base is cleared because LinkReplicators resolves it later, when records registered afterwards
// can be found too.
tMenuReplicator* cMenuReplicators::Append(tMenuReplicator& sentinel, tMenuReplicator* record)
{
    tMenuReplicator* last = Last(&sentinel);
    last->m_pNext = record;
    record->m_pPrev = last;
    record->m_pNext = nullptr;
    record->m_pBase = nullptr;
    return last;
}

// The second argument is unused here and in the three functions below. The caller must store the
// base type value in m_nBaseType itself, or linking looks for type 0.
tMenuReplicator* cMenuReplicators::AddMenuReplicator(tMenuReplicator* record, int)
{
    return Append(Get().m_Menus, record);
}

tMenuReplicator* cMenuReplicators::AddMenuItemReplicator(tMenuReplicator* record, int)
{
    return Append(Get().m_Items, record);
}

tMenuReplicator* cMenuReplicators::AddHudReplicator(tMenuReplicator* record, int)
{
    return Append(Get().m_HudItems, record);
}

tMenuReplicator* cMenuReplicators::AddMapItemReplicator(tMenuReplicator* record, int)
{
    return Append(Get().m_MapItems, record);
}

// Takes the nearest earlier record of the base type, else the nearest later one. With types 5, 1
// and 7 in that order, each with base type 1, record 7 finds 1 before it and record 5 finds 1
// after it. Records already linked are skipped, so a second export keeps the links.
void cMenuReplicators::LinkReplicators(tMenuReplicator* sentinel)
{
    for (tMenuReplicator* record = Last(sentinel); record != sentinel; record = record->m_pPrev) {
        if (record->m_pBase)
            continue;
        bool found = false;
        // The search starts at the record itself: one whose base type is its own type is a root,
        // and ends with a null base instead of pointing at itself.
        for (tMenuReplicator* earlier = record; earlier != sentinel && !found; earlier = earlier->m_pPrev)
            if (earlier->m_nType == record->m_nBaseType) {
                record->m_pBase = earlier == record ? nullptr : earlier;
                found = true;
            }
        for (tMenuReplicator* later = record->m_pNext; later && !found; later = later->m_pNext)
            if (later->m_nType == record->m_nBaseType) {
                record->m_pBase = later;
                found = true;
            }
    }
}

std::string cMenuReplicators::SaveItem(const tMenuReplicator* record)
{
    std::string out;
    Line(out, 0, "<Item>");
    SaveSection(out, 1, "Item_Cr_Func", record->m_CreateFunc.c_str());
    SaveSection(out, 1, "Item_Name", record->m_Description.c_str());
    SaveSection(out, 1, "Item_ID", std::to_string(record->m_nType).c_str());
    Line(out, 1, "<Item_Props>");
    SaveItemProps(out, record);
    Line(out, 1, "</Item_Props>");
    Line(out, 0, "</Item>");
    return out;
}

void cMenuReplicators::SaveReplicatorsToFile(const char* path, const tMenuReplicator* sentinel)
{
    guard(cMenuReplicators::SaveReplicatorsToFile);
    // Binary mode keeps each CR LF as written, where a text mode that expands LF would double the
    // CR.
    FILE* file = FsFopen(path, "wb");
    if (!file)
        return;
    for (const tMenuReplicator* record = Last(sentinel); record != sentinel; record = record->m_pPrev) {
        const std::string text = SaveItem(record);
        fwrite(text.data(), 1, text.size(), file);
    }
    fclose(file);
    unguard;
}

void cMenuReplicators::ExportMenuReplicators(const char* directory)
{
    guard(cMenuReplicators::ExportMenuReplicators);
    for (tMenuReplicator* sentinel : { &m_Items, &m_Menus, &m_HudItems, &m_MapItems })
        LinkReplicators(sentinel);
    // An empty list for the two files that have no registry: they are still created, with nothing
    // in them.
    const tMenuReplicator none;
    const struct { const char* name; const tMenuReplicator* registry; } files[] = {
        { "MedItems.med", &m_Items }, { "MedMenus.med", &m_Menus }, { "HudItems.med", &m_HudItems },
        { "Hud.med", &none },         { "MapItem.med", &m_MapItems }, { "Maps.med", &none },
    };
    const std::string base = std::string(directory) + "\\";
    // One call is enough, since the six files share the directory.
    MakeParentDirectory((base + files[0].name).c_str());
    for (const auto& file : files)
        SaveReplicatorsToFile((base + file.name).c_str(), file.registry);
    unguard;
}

void ExportMenuReplicators()
{
    cMenuReplicators::Get().ExportMenuReplicators();
}
