// The slot registry of cConsole: registration, lookup, completion, help.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/debug/DebugSystem.h"

namespace {

// Folds A to Z only, whatever the locale. Hash, equality and StrCmp all go through it, so they
// agree on which names are the same.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int VarTypeOf(cConsoleVar* var)
{
    char type[8] = "";
    var->GetTypeName(type);
    return TypeNameToVarType(type);
}

} // namespace

// The whole texts: both end within any count.
int cConsole::StrCmp(const char* a, const char* b) { return StrCmp(a, b, std::numeric_limits<int>::max()); }

// Compares at most n characters without case and stops at a shared terminator. With n as the
// length of b it is a prefix test: sv_Speed against SV_ with 3 gives 0. With n of 0 everything
// matches.
int cConsole::StrCmp(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i, ++a, ++b) {
        const char ca = LowerAscii(*a);
        const char cb = LowerAscii(*b);
        if (ca != cb)
            return (unsigned char)ca - (unsigned char)cb;
        if (!ca)
            return 0;
    }
    return 0;
}

// Must fold letters exactly as tNameEqual does; otherwise Fov and fov could land in different
// buckets and a lookup would miss.
size_t cConsole::tNameHash::operator()(std::string_view name) const
{
    // FNV-1a over the lowered letters.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= uint8_t(LowerAscii(c));
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

bool cConsole::tNameEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// The result points into m_SlotIndex and holds positions in m_Slots. Adding or removing a slot can
// change or destroy it, so use it at once.
const std::vector<size_t>* cConsole::FindPositions(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = m_SlotIndex.find(std::string_view(name));
    return found != m_SlotIndex.end() ? &found->second : nullptr;
}

// Of several slots of one name, the one that comes first in the list is found, as a walk would find it.
cConsoleSlot* cConsole::FindSlot(const char* name) const
{
    const std::vector<size_t>* positions = FindPositions(name);
    if (!positions || positions->empty())
        return nullptr;
    // The positions are not sorted: when RemoveSlot moves the last slot from 9 to 0, a list of 4,
    // 9 becomes 4, 0. Hence the minimum and not the front.
    return m_Slots[*std::min_element(positions->begin(), positions->end())];
}

// Only the first slot of the name counts: a function standing before a variable of the same name
// makes this return null.
cConsoleVar* cConsole::FindVar(const char* name) const
{
    cConsoleSlot* slot = FindSlot(name);
    return slot && slot->GetSlotType() == SLOT_VARIABLE ? static_cast<cConsoleVar*>(slot) : nullptr;
}

// Functions may share a name and differ in parameter count. Among those with the wanted count the
// lowest position wins, and variables of the name are passed over.
cConsoleFunc* cConsole::FindFunc(const char* name, int count) const
{
    const std::vector<size_t>* positions = FindPositions(name);
    if (!positions)
        return nullptr;
    cConsoleFunc* first = nullptr;
    size_t firstPosition = 0;
    for (const size_t position : *positions) {
        cConsoleSlot* slot = m_Slots[position];
        if (slot->GetSlotType() != SLOT_FUNCTION || (first && position > firstPosition))
            continue;
        cConsoleFunc* func = static_cast<cConsoleFunc*>(slot);
        if (func->GetParamCount() == count) {
            first = func;
            firstPosition = position;
        }
    }
    return first;
}

// The developer test comes first and cheat mode does not lift it, so a slot with both flags needs
// both modes. SLOT_HIDDEN is not looked at here; callers test it themselves.
int cConsole::IsSlotVisible(const cConsoleSlot* slot) const
{
    if (!slot)
        return 0;
    if ((slot->GetFlags() & SLOT_DEVELOPER) && !(m_nMode & CONSOLE_DEVELOPER))
        return 0;
    if (m_nMode & CONSOLE_CHEATS)
        return 1;
    return !(slot->GetFlags() & SLOT_CHEAT);
}

// Finds the next visible name that begins with root, after the position in index, and stores its
// position there. Start with -1; a value out of range counts as -1. On null the index stays as it
// was. The name returned is the slot's own text and lasts no longer than the slot.
const char* cConsole::FindWordWithRoot(int* index, const char* root) const
{
    guard(cConsole::FindWordWithRoot);
    const int count = GetSlotCount();
    if (!index || !root || count == 0)
        return nullptr;
    int start = *index;
    if (start < -1 || start >= count)
        start = -1;
    const int rootLength = int(strlen(root));
    for (int i = start + 1;; ++i) {
        // From 3 in a list of 5 the walk visits 4, 0, 1, 2 and stops at 3. From -1 the whole list
        // has been seen at the end, and from 0 only the starting slot is left, so neither wraps.
        if (i >= count) {
            if (start <= 0)
                return nullptr;
            i = 0;
        }
        if (i == start)
            return nullptr;
        const cConsoleSlot* slot = m_Slots[size_t(i)];
        if ((slot->GetFlags() & SLOT_HIDDEN) || !slot->GetName())
            continue;
        if (StrCmp(slot->GetName(), root, rootLength) == 0 && IsSlotVisible(slot)) {
            *index = i;
            return slot->GetName();
        }
    }
    unguard;
}

// The function is not in the list yet; FinishFunc adds its parameters and registers it.
cConsoleFunc* cConsole::NewFunc(const char* name)
{
    guard(cConsole::NewFunc);
    cConsoleFunc* func = new cConsoleFunc(name);
    return func;
    unguard;
}

// types ends with -1 and must not be null; a list of just -1 gives a function without parameters.
// After AddSlot the console owns func.
cConsoleFunc* cConsole::FinishFunc(cConsoleFunc* func, int flags, const int* types)
{
    guard(cConsole::FinishFunc);
    for (const int* type = types; *type != -1; ++type) {
        cConsoleVar* param = CreateVar(nullptr, *type);
        if (!param) {
            const int bad = *type;
            // Copied first, because deleting func frees the name that the message needs.
            std::string name = func->GetName() ? func->GetName() : "";
            delete func;
            error_exit(CH_CONSOLE, "Invalid parameter type %d in console function: %s!\n", bad, name.c_str());
        }
        func->AddParam(param);
    }
    AddSlot(func);
    func->TestFunction();
    func->AddFlags(uint32_t(flags));
    return func;
    unguard;
}

cConsoleVar* cConsole::AddVar(const char* name, int type, const char* defaultText, void* link, const char* minText,
                              const char* maxText)
{
    return RegisterVar(name, type, defaultText, link, minText, maxText, false);
}

cConsoleVar* cConsole::AddVar(int flags, const char* name, int type, const char* defaultText, void* link,
                              const char* minText, const char* maxText)
{
    // Flags are only added, so registering an existing variable again keeps the flags it had.
    cConsoleVar* var = RegisterVar(name, type, defaultText, link, minText, maxText, false);
    if (var)
        var->AddFlags(uint32_t(flags));
    return var;
}

// Serves both program code and the addvar command. An existing variable is reused with its value
// and its own default, and defaultText is ignored; a given link or range is still applied. A new
// one is created, listed and set to its default. Null means that no variable could be created.
cConsoleVar* cConsole::RegisterVar(const char* name, int type, const char* defaultText, void* link,
                                   const char* minText, const char* maxText, bool byCommand)
{
    guard(cConsole::RegisterVar);
    cConsoleVar* var = FindVar(name);

    // A link must point to a program variable of the variable's own type.
    if (var && link && VarTypeOf(var) != type && type >= CVAR_BYTE && type <= CVAR_STRING) {
        char had[8] = "";
        var->GetTypeName(had);
        // A variable made by addvar may be replaced, since no code has registered it. One that
        // belongs to the program stays, and only the link is dropped.
        if (var->IsConsoleCreated()) {
            Printf(CH_CONSOLE, "variable %s was declared as %s: registered anew with type %d\n", name, had, type);
            RemoveSlot(var);
            var = nullptr;
        } else {
            Printf(CH_CONSOLE, "variable %s is a %s: not linked as type %d\n", name, had, type);
            link = nullptr;
        }
    }

    // Taken before the creation below, after which var is set in both cases.
    const bool reused = var != nullptr;
    if (!var) {
        var = CreateVar(name, type);
        if (!var)
            return nullptr;
        AddSlot(var);
        if (defaultText)
            var->ScanDefault(defaultText);
        var->SetConsoleCreated(byCommand);
    }
    if (link)
        var->LinkWithVar(link, reused ? 0 : defaultText ? 1 : 2);
    else if (!reused)
        var->ResetToDefault();
    if (minText)
        var->ScanRangeMin(minText);
    if (maxText)
        var->ScanRangeMax(maxText);
    // This goes one way: once code registers a variable, delvar refuses it, and a later addvar of
    // the same name does not change that.
    if (!byCommand)
        var->SetConsoleCreated(false);
    return var;
    unguard;
}

// Takes ownership; RemoveSlot deletes the slot. Names are not checked for duplicates, and each
// slot of a name adds its own position to the index.
void cConsole::AddSlot(cConsoleSlot* slot)
{
    guard(cConsole::AddSlot);
    // A slot without a name is kept in the list but never found by name.
    if (slot->GetName())
        m_SlotIndex[slot->GetName()].push_back(m_Slots.size());
    m_Slots.push_back(slot);
    slot->SetConsole(this);
    unguard;
}

// Fills the gap with the last slot instead of shifting the list, so only one other slot changes
// position but the list order is not kept. Do not call it while iterating over m_Slots.
void cConsole::RemoveSlot(cConsoleSlot* slot)
{
    guard(cConsole::RemoveSlot);
    if (!slot)
        return;
    // The slot's position through the index; a slot the index does not hold is looked for in the list.
    tSlotIndex::iterator own = m_SlotIndex.end();
    size_t position = m_Slots.size();
    if (slot->GetName()) {
        const tSlotIndex::iterator found = m_SlotIndex.find(std::string_view(slot->GetName()));
        if (found != m_SlotIndex.end()) {
            // Slots can share a name, so the pointer decides which position is the right one.
            for (const size_t candidate : found->second)
                if (m_Slots[candidate] == slot) {
                    own = found;
                    position = candidate;
                }
        }
    }
    if (own == m_SlotIndex.end())
        position = size_t(std::find(m_Slots.begin(), m_Slots.end(), slot) - m_Slots.begin());
    if (position < m_Slots.size()) {
        // The old position leaves the index before the moved slot is renumbered. If both share a
        // name at 2 and 9, removing the one at 2 turns 2, 9 into 9 and then into 2.
        if (own != m_SlotIndex.end()) {
            std::vector<size_t>& positions = own->second;
            positions.erase(std::find(positions.begin(), positions.end(), position));
            if (positions.empty())
                m_SlotIndex.erase(own);
        }
        // The last slot moves into the place; its index entry follows it.
        const size_t last = m_Slots.size() - 1;
        if (position != last) {
            cConsoleSlot* moved = m_Slots[last];
            if (moved->GetName()) {
                const auto found = m_SlotIndex.find(std::string_view(moved->GetName()));
                if (found != m_SlotIndex.end())
                    std::replace(found->second.begin(), found->second.end(), last, position);
            }
            m_Slots[position] = moved;
        }
        m_Slots.pop_back();
    }
    // Comes last because the name is read above; a slot that was never in the list is deleted too.
    delete slot;
    unguard;
}

void cConsole::RemoveSlot(const char* name)
{
    guard(cConsole::RemoveSlot);
    // Repeats until no slot of the name is left. name must not be a slot's own text, which the
    // first pass would free before the next lookup.
    while (cConsoleSlot* slot = FindSlot(name))
        RemoveSlot(slot);
    unguard;
}

void cConsole::AddVarByTypeName(const char* name, const char* typeName)
{
    guard(cConsole::AddVarByTypeName);
    // An existing variable of the name counts as success and keeps its type.
    if (!RegisterVar(name, TypeNameToVarType(typeName), nullptr, nullptr, nullptr, nullptr, true))
        PrintError("Could not add variable!\n");
    unguard;
}

void cConsole::RemoveVar(const char* name)
{
    guard(cConsole::RemoveVar);
    cConsoleSlot* slot = FindSlot(name);
    if (!slot || slot->GetSlotType() != SLOT_VARIABLE) {
        if (m_pView)
            Printc(int(m_pView->GetErrorColour()), "Variable %s doesn't exist!\n", name);
        return;
    }
    // Code may hold pointers to its own variables, so deleting one here would leave them dangling.
    if (!static_cast<cConsoleVar*>(slot)->IsConsoleCreated()) {
        if (m_pView)
            Printc(int(m_pView->GetErrorColour()), "Variable %s belongs to the program and stays!\n", name);
        return;
    }
    RemoveSlot(slot);
    unguard;
}

cConsoleSlot* cConsole::GetSlot(int index) const
{
    return index >= 0 && index < GetSlotCount() ? m_Slots[size_t(index)] : nullptr;
}

// Continues from m_nVarQuery, which moves past each slot looked at; null repeats until the cursor
// is set back. Removing a slot behind the cursor moves the last slot there, and the walk then
// misses it.
cConsoleVar* cConsole::GetNextVar()
{
    while (m_nVarQuery >= 0 && m_nVarQuery < GetSlotCount()) {
        cConsoleSlot* slot = m_Slots[size_t(m_nVarQuery++)];
        if (slot->GetSlotType() == SLOT_VARIABLE)
            return static_cast<cConsoleVar*>(slot);
    }
    return nullptr;
}

void cConsole::Latch()
{
    guard(cConsole::Latch);
    // HasFlags wants both bits: a variable with only SLOT_LATCH_PENDING keeps its latch waiting.
    for (cConsoleSlot* slot : m_Slots)
        if (slot->GetSlotType() == SLOT_VARIABLE && slot->HasFlags(SLOT_LATCH_PENDING | SLOT_LATCHED))
            static_cast<cConsoleVar*>(slot)->UpdateFromLatch();
    unguard;
}

void cConsole::Help()
{
    guard(cConsole::Help);
    if (!m_pView)
        return;
    PrintLine("Help :", cConsoleView::kGreen);
    PrintLine("*********************************", cConsoleView::kGreen);
    PrintLine("FUNCTIONS:\n");
    for (cConsoleSlot* slot : m_Slots) {
        if (slot->GetSlotType() != SLOT_FUNCTION || (slot->GetFlags() & SLOT_HIDDEN) || !IsSlotVisible(slot))
            continue;
        char info[kConsoleTextMax] = "";
        static_cast<cConsoleFunc*>(slot)->PrintParamInfo(info, sizeof(info));
        PrintLine((std::string(" ") + (slot->GetName() ? slot->GetName() : "") + " - " + info).c_str(),
                  cConsoleView::kGreen);
    }
    PrintLine("VARIABLES:\n");
    // The names fill lines of 80 columns; a name that would pass the width starts the next line.
    constexpr size_t kWidth = 80;
    std::string line;
    for (cConsoleSlot* slot : m_Slots) {
        if (slot->GetSlotType() != SLOT_VARIABLE || (slot->GetFlags() & SLOT_HIDDEN) || !IsSlotVisible(slot))
            continue;
        const std::string word = std::string(" ") + (slot->GetName() ? slot->GetName() : "");
        // Two columns stay spare: with 70 in the line a word of 8 still fits and makes 78, while
        // one of 9 starts a new line. The word includes its leading space.
        if (line.size() + word.size() + 2 > kWidth) {
            PrintLine(line.c_str(), cConsoleView::kGreen);
            line = word.substr(0, kWidth);
        } else {
            line += word;
        }
    }
    // The loop prints a line only when the next word overflows it, so the last one is still
    // waiting here.
    if (!line.empty())
        PrintLine(line.c_str(), cConsoleView::kGreen);
    unguard;
}
