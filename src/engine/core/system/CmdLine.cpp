/*
 * Splits command text into a linked list of tokens and answers questions about them by position.
 * ReadFromString appends, so text from several strings and files adds up in reading order until
 * Forget. CmdInit makes the process-wide instance that CmdHasOption and CmdOptionValue consult;
 * before it, or after CmdDone, they answer false and null.
 */
#include "engine/core/system/CmdLine.h"

#include <climits>
#include <cstring>
#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"

cCmdLine* g_pCmdLine = nullptr;

namespace {

const char kDefaultSeparators[] = " \t\n\r";

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameToken(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    // Equal only when both texts end together, so "win" does not match "window".
    return *a == *b;
}

} // namespace

cCmdLine::cCmdLine()
{
    SetSeparators(kDefaultSeparators);
}

cCmdLine::cCmdLine(const char* text)
    : cCmdLine()
{
    ReadFromString(text);
}

cCmdLine::~cCmdLine()
{
    Forget();
}

void cCmdLine::SetSeparators(const char* separators)
{
    // Keeps the pointer, not a copy: the separators must outlive their use by this object.
    m_pszSeparators = separators ? separators : kDefaultSeparators;
    m_nSeparators = static_cast<int32_t>(strlen(m_pszSeparators));
}

int cCmdLine::ReadFromString(const char* text)
{
    guard(cCmdLine::ReadFromString);
    if (!text)
        return 1;
    char buffer[kMaxToken + 1];
    int length = 0;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == '"') {
            // The quote mark is dropped and does not end a token: a"b c"d becomes the single token
            // ab cd.
            m_nQuote = !m_nQuote;
            continue;
        }
        // The terminator counts as a separator so that the last token is stored too; memchr does
        // not cover it, as the count leaves it out.
        const bool separator = c == '\0' || memchr(m_pszSeparators, c, static_cast<size_t>(m_nSeparators)) != nullptr;
        if (!m_nQuote && separator) {
            if (length > 0) {
                tCmdToken* node = new (std::nothrow) tCmdToken;
                if (!node)
                    return 0;
                node->m_pszText = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(length) + 1));
                memcpy(node->m_pszText, buffer, static_cast<size_t>(length));
                node->m_pszText[length] = '\0';
                node->m_pNext = nullptr;
                if (m_pLast)
                    m_pLast->m_pNext = node;
                else
                    m_pFirst = node;
                m_pLast = node;
                length = 0;
            }
        } else if (c != '\0' && length < kMaxToken) {
            // Characters past kMaxToken are dropped, and the token keeps its beginning.
            buffer[length++] = c;
        }
        if (c == '\0')
            break;
    }
    return 1;
    unguard;
}

int cCmdLine::ReadFromFile(const char* name)
{
    guard(cCmdLine::ReadFromFile);
    if (!g_pFileManager)
        return 0;
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!file)
        return 0;
    const int64_t size = file->GetSize();
    // Stopping below INT_MAX also leaves room for the terminator added to the buffer.
    if (size < 0 || size >= INT_MAX) {
        g_pFileManager->Close(&file);
        error_exit(CH_SYSTEM, "NOT ENOUGH MEMORY in cCmdLine::ReadFromFile\n");
    }
    char* buffer = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(size) + 1));
    const int64_t got = file->Read(buffer, size);
    // Terminates at the bytes actually read, so a short or failed read gives a shorter or empty
    // text.
    buffer[got > 0 ? got : 0] = '\0';
    ReadFromString(buffer);
    g_pFileManager->Close(&file);
    cDebugSystem::SafeFree(buffer);
    return 1;
    unguard;
}

// The answer counts from the head of the list, not from start, so it can be passed to Get; to find
// the next match, search again from the answer plus 1.
int cCmdLine::Search(const char* name, int start)
{
    guard(cCmdLine::Search);
    if (!name || start < 0)
        return -1;
    int index = 0;
    for (const tCmdToken* token = m_pFirst; token; token = token->m_pNext, ++index)
        if (index >= start && SameToken(token->m_pszText, name))
            return index;
    return -1;
    unguard;
}

void cCmdLine::Forget()
{
    guard(cCmdLine::Forget);
    tCmdToken* token = m_pFirst;
    while (token) {
        tCmdToken* next = token->m_pNext;
        cDebugSystem::SafeFree(token->m_pszText);
        delete token;
        token = next;
    }
    m_pFirst = m_pLast = nullptr;
    unguard;
}

const char* cCmdLine::Get(int index)
{
    if (index < 0)
        return nullptr;
    const tCmdToken* token = m_pFirst;
    for (; token && index > 0; --index)
        token = token->m_pNext;
    return token ? token->m_pszText : nullptr;
}

// Whole tokens only, and always terminated while capacity is positive. Tokens ab and cd with a
// one-character separator need capacity 6: with 5, used is 3 after the separator, 3 + 2 reaches 5,
// and the result ends after the separator.
void cCmdLine::Join(char* destination, const char* separator, int capacity)
{
    guard(cCmdLine::Join);
    if (capacity <= 0)
        return;
    if (!separator)
        separator = "";
    const size_t separatorLength = strlen(separator);
    destination[0] = '\0';
    size_t used = 0;
    for (const tCmdToken* token = m_pFirst; token; token = token->m_pNext) {
        const size_t length = strlen(token->m_pszText);
        if (used + length >= static_cast<size_t>(capacity))
            break;
        memcpy(destination + used, token->m_pszText, length + 1);
        used += length;
        if (used + separatorLength >= static_cast<size_t>(capacity))
            break;
        if (token->m_pNext) {
            memcpy(destination + used, separator, separatorLength + 1);
            used += separatorLength;
        }
    }
    unguard;
}

int cCmdLine::GetCount() const
{
    int count = 0;
    for (const tCmdToken* token = m_pFirst; token; token = token->m_pNext)
        ++count;
    return count;
}

void CmdDone()
{
    guard(CmdDone);
    delete g_pCmdLine;
    g_pCmdLine = nullptr;
    unguard;
}

void CmdInit(const char* commandLine)
{
    guard(CmdInit);
    // Static because its address is handed to the shutdown registration and must outlive this
    // call.
    static tShutdownRecord s_Record = { CmdDone, "DoneCmd", nullptr };
    if (g_pCmdLine)
        CmdDone();
    g_pCmdLine = new cCmdLine;
    if (commandLine)
        g_pCmdLine->ReadFromString(commandLine);
    cDebugSystem::RegisterShutdownFunction(&s_Record);
    unguard;
}

bool CmdHasOption(const char* option)
{
    return g_pCmdLine && g_pCmdLine->Search(option, 0) != -1;
}

const char* CmdOptionValue(const char* option)
{
    guard(CmdOptionValue);
    if (!g_pCmdLine)
        return nullptr;
    const int index = g_pCmdLine->Search(option, 0);
    if (index == -1)
        return nullptr;
    // Takes whatever token follows the first match. The text belongs to g_pCmdLine and goes with
    // it in CmdDone.
    const char* value = g_pCmdLine->Get(index + 1);
    if (!value)
        Printf(CH_SYSTEM, "Option '%s' has no value: ignored\n", option);
    return value;
    unguard;
}
