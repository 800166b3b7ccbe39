/*
 * Queues command lines, runs them against the registered slots and prints the results. Exec stores
 * a line, Update passes the stored ones to RealExec, which splits them at semicolons, and ExecOne
 * looks up the name and calls a function or shows or sets a variable. Printed text goes through
 * Show to the open text console and to the view. The console owns its slots and its view, and it
 * works without a view, so the code tests m_pView before using it.
 */
#include "engine/core/console/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console/ConsoleView.h"
#include "engine/core/console/ConsoleWnd.h"
#include "engine/core/debug/DebugSystem.h"

cConsole* g_pConsole = nullptr;
cConsole::tViewFactory cConsole::s_pfnViewFactory = nullptr;

cConsole::cConsole() : m_nMode(0), m_nQueueCount(0), m_nVarQuery(0), m_pView(nullptr)
{
    guard(cConsole::cConsole);
    memset(m_aQueue, 0, sizeof(m_aQueue));
    m_Slots.reserve(768);
    AddMemberFunc("help", this, &cConsole::Help, -1);
    AddMemberFunc("?", this, &cConsole::Help, -1);
    // The listed types mirror the bound method's parameters: two strings for AddVarByTypeName, one
    // for RemoveVar.
    AddMemberFuncf(SLOT_NO_ARG_LOOKUP, "addvar", this, &cConsole::AddVarByTypeName, CVAR_STRING, CVAR_STRING, -1);
    AddMemberFunc("delvar", this, &cConsole::RemoveVar, CVAR_STRING, -1);
    unguard;
}

cConsole::~cConsole()
{
    // Release goes first because it still clears the view. In a destructor virtual calls reach
    // cConsole's own versions, so overrides of a derived class do not run here.
    Release();
    DestroyView();
}

cConsoleView* cConsole::PreallocView()
{
    guard(cConsole::PreallocView);
    // The factory is asked only while there is no view, so changing it later leaves an existing
    // view in place. DestroyView uses delete, so a factory must return an object made with new.
    if (!m_pView)
        m_pView = s_pfnViewFactory ? s_pfnViewFactory() : new cConsoleView;
    return m_pView;
    unguard;
}

void cConsole::SetViewFactory(tViewFactory factory)
{
    s_pfnViewFactory = factory;
}

void cConsole::CreateView(int x, int y, int width, int height)
{
    guard(cConsole::CreateView);
    PreallocView();
    // An existing view is kept and initialised again, with the shader loaded first because Init
    // takes its number.
    const int shader = m_pView->LoadShader("ConsoleShader");
    m_pView->Init("Fonts/fontsmall.fnt", shader, x, y, width, height);
    unguard;
}

void cConsole::DestroyView()
{
    guard(cConsole::DestroyView);
    if (m_pView) {
        delete m_pView;
        m_pView = nullptr;
    }
    unguard;
}

void cConsole::Release()
{
    guard(cConsole::Release);
    if (m_pView) {
        m_pView->Clear();
        m_pView->CommandClear();
    }
    for (cConsoleSlot*& slot : m_Slots) {
        delete slot;
        slot = nullptr;
    }
    m_Slots.clear();
    // The index holds positions in m_Slots, so it has to be emptied together with the list.
    m_SlotIndex.clear();
    unguard;
}

void cConsole::Update()
{
    guard(cConsole::Update);
    if (m_pView)
        m_pView->Update();
    // The count is read again for every line: lines queued by a running line run in this pass.
    for (int i = 0; i < m_nQueueCount; ++i) {
        // Run from a copy, so nothing the line does to the queue can change its text while it is
        // being parsed.
        char line[kQueueEntry];
        memcpy(line, m_aQueue[i], sizeof(line));
        RealExec(line);
    }
    // Reset only after the pass, so the limit of 32 counts lines that have already run. With 30
    // queued and 5 more added by running lines, 2 take the last entries and run now; 3 wait and
    // become the queue of the next Update.
    m_nQueueCount = 0;
    for (; !m_Waiting.empty() && m_nQueueCount < kQueueSize; ++m_nQueueCount) {
        // Nothing is cut here: Exec checked the length, including the '%', before the line was
        // made to wait.
        snprintf(m_aQueue[m_nQueueCount], kQueueEntry, "%s", m_Waiting.front().c_str());
        m_Waiting.pop_front();
    }
    unguard;
}

int cConsole::Exec(const char* command, int restricted)
{
    guard(cConsole::Exec);
    if (!command)
        command = "";
    // A line that does not fit an entry is refused whole: a cut line could mean something else.
    const size_t length = strlen(command) + (restricted ? 1 : 0);
    // The terminator needs one of the 128 characters and the '%' another, so a command may have
    // 127 characters, or 126 when restricted.
    if (length >= size_t(kQueueEntry)) {
        Printf(CH_CONSOLE, "command buffer overflow\n");
        Printf(CH_CONSOLE, "ignored : '%s'\n", command);
        return 0;
    }
    // Behind a waiting line, a line waits too: they run in the order they came.
    if (!HasQueueRoom()) {
        m_Waiting.push_back(std::string(restricted ? "%" : "") + command);
        return 1;
    }
    // "%%%s" writes a literal '%' before the command, the mark that RealExec looks for.
    snprintf(m_aQueue[m_nQueueCount], kQueueEntry, restricted ? "%%%s" : "%s", command);
    ++m_nQueueCount;
    return 1;
    unguard;
}

int cConsole::RealExec(const char* line)
{
    guard(cConsole::RealExec);
    if (!line)
        return 0;
    // The mark is read once and holds for each piece: in "%a 1;b 2" both a and b run restricted.
    const bool restricted = line[0] == '%';
    if (restricted)
        ++line;
    // Quotes do not protect a semicolon; every piece runs, also an empty one.
    if (strchr(line, ';')) {
        const char* piece = line;
        for (;;) {
            const char* end = strchr(piece, ';');
            const std::string text = end ? std::string(piece, size_t(end - piece)) : std::string(piece);
            ExecOne(text.c_str(), restricted);
            if (!end)
                break;
            piece = end + 1;
        }
        return 1;
    }
    return ExecOne(line, restricted);
    unguard;
}

int cConsole::ExecOne(const char* line, bool restricted)
{
    guard(cConsole::ExecOne);
    const char* p = line;
    while (*p == ' ')
        ++p;
    const char* nameStart = p;
    // The name ends at a space or '=', and the run of both after it is skipped, so "x 5", "x=5"
    // and "x = 5" all give the name "x" and the arguments "5".
    while (*p && *p != ' ' && *p != '=')
        ++p;
    const std::string name(nameStart, size_t(p - nameStart));
    while (*p == ' ' || *p == '=')
        ++p;
    const char* args = p;

    int count = 0;
    if (*args) {
        count = 1;
        bool quoted = false;
        // A space counts only outside quotes and when another argument follows, so runs of spaces
        // and trailing ones add nothing: "1  2 " gives 2, and "'a b' 3" gives 2 as well.
        for (const char* q = args; *q; ++q) {
            if (*q == '\'')
                quoted = !quoted;
            else if (*q == ' ' && !quoted && q[1] && q[1] != ' ')
                ++count;
        }
    }

    cConsoleSlot* slot = FindSlot(name.c_str());
    // A hidden slot gets the same answer as a missing one. Without a view the failure shows only
    // in the return value.
    if (!slot || (restricted && !IsSlotVisible(slot))) {
        if (m_pView)
            Printf(CH_CONSOLE, "symbol '%s' not found!\n", name.c_str());
        return 0;
    }

    if (slot->GetSlotType() == SLOT_FUNCTION) {
        // Functions may share a name, so the one taking count arguments can be another slot than
        // the one found above; its visibility is therefore checked separately.
        cConsoleFunc* func = FindFunc(name.c_str(), count);
        if (func && restricted && !IsSlotVisible(func))
            func = nullptr;
        if (!func) {
            if (m_pView) {
                Printf(CH_CONSOLE, "invalid number of parameters (%d) in function call : %s\n", count, name.c_str());
                Printf(CH_CONSOLE, "there is a '%s' function expecting %d parameters\n", name.c_str(),
                       static_cast<cConsoleFunc*>(slot)->GetParamCount());
            }
            return 0;
        }
        func->CallFunction(args);
        return 1;
    }

    cConsoleVar* var = static_cast<cConsoleVar*>(slot);
    // "x =" ends up here too, since the '=' was skipped with the spaces.
    if (!*args) {
        ShowVar(var);
        return 1;
    }
    if (restricted && (var->GetFlags() & SLOT_READONLY)) {
        if (m_pView)
            Printf(CH_CONSOLE, "variable %s is readonly\n", name.c_str());
        return 0;
    }
    // Naming another variable copies its current value.
    char copied[kConsoleTextMax];
    // value may point into copied until the scan at the end, which is why the buffer is declared
    // outside the branch.
    const char* value = args;
    // The whole argument text is looked up as one name, so "x = y" copies y, while "x = y z" looks
    // for a slot called "y z".
    cConsoleSlot* other = FindSlot(args);
    if (other && other->GetSlotType() == SLOT_VARIABLE && (!restricted || IsSlotVisible(other))) {
        copied[0] = 0;
        other->Print(copied, sizeof(copied));
        value = copied;
    }
    // With SLOT_LATCH_PENDING the text goes to the latch, which Latch applies later.
    if (var->GetFlags() & SLOT_LATCH_PENDING)
        var->ScanLatch(value);
    else
        var->Scan(value);
    return 1;
    unguard;
}

void cConsole::ShowVar(cConsoleVar* var)
{
    guard(cConsole::ShowVar);
    char value[kConsoleTextMax] = "";
    char def[kConsoleTextMax] = "";
    var->Print(value, sizeof(value));
    var->PrintDefault(def, sizeof(def));
    // Joined as a string, so a long value is not cut to kMessageMax as it would be by Print.
    PrintLine((std::string(var->GetName()) + " = " + value + " Default value is " + def).c_str());

    char low[kConsoleTextMax] = "";
    char high[kConsoleTextMax] = "";
    var->PrintRangeMin(low, sizeof(low));
    var->PrintRangeMax(high, sizeof(high));
    const bool hasMin = var->GetFlags() & SLOT_HAS_MIN;
    const bool hasMax = var->GetFlags() & SLOT_HAS_MAX;
    if (hasMin && hasMax)
        PrintLine((std::string("   Range of values: ") + low + " ... " + high).c_str());
    else if (hasMin)
        PrintLine((std::string("   Range of values: greater or equal to ") + low).c_str());
    else if (hasMax)
        PrintLine((std::string("   Range of values: lower or equal to ") + high).c_str());

    if (var->GetComment()) {
        PrintLine("Info:");
        PrintLine(var->GetComment());
    }
    unguard;
}

// The test of text[0] comes before the last character is read, so an empty text is never indexed
// before its start. The newline is added only where the text lacks one.
int cConsole::Show(int colour, const char* text)
{
    // The log reaches an open text console (a dedicated server's terminal) by itself; what
    // the console prints is written there too, once, since the view may never be drawn.
    if (g_pConsoleWnd && g_pConsoleWnd->IsInitialised() && text && text[0])
        g_pConsoleWnd->Write("%s%s", text, text[strlen(text) - 1] == '\n' ? "" : "\n");
    return m_pView ? m_pView->PrintMsg(colour, text) : 0;
}

void cConsole::PrintLine(const char* text)
{
    // The 0 used without a view has no effect, as the text console is given no colour.
    Show(m_pView ? int(m_pView->GetTextColour()) : 0, text);
}

void cConsole::PrintLine(const char* text, uint32_t colour)
{
    Show(int(colour), text);
}

void cConsole::PrintError(const char* text)
{
    Show(m_pView ? int(m_pView->GetErrorColour()) : 0, text);
}

int cConsole::Print(const char* format, ...)
{
    guard(cConsole::Print);
    char text[kMessageMax];
    va_list args;
    va_start(args, format);
    // A message longer than 1279 characters loses its tail but is still terminated.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return Show(m_pView ? int(m_pView->GetTextColour()) : 0, text);
    unguard;
}

int cConsole::Printc(int colour, const char* format, ...)
{
    guard(cConsole::Printc);
    char text[kMessageMax];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return Show(colour, text);
    unguard;
}

int cConsole::Opened() const
{
    return m_pView && m_pView->IsOpen();
}

void cConsole::Draw()
{
    guard(cConsole::Draw);
    if (m_pView)
        m_pView->Draw();
    unguard;
}
