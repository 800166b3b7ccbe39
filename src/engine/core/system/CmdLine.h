#pragma once
// The command line as a list of tokens, and the one the process was started with.

#include <cstdint>

struct tCmdToken
{
    char* m_pszText;     // counted allocation of length + 1 bytes
    tCmdToken* m_pNext;
};

// Splits texts into tokens at separator characters; double quotes protect
// separators and are dropped. Each read appends to the tokens already held.
class cCmdLine
{
public:
    static constexpr int kMaxToken = 1024; // longer tokens keep their first 1024 characters

    cCmdLine();
    explicit cCmdLine(const char* text);
    virtual ~cCmdLine();
    cCmdLine(const cCmdLine&) = delete;
    cCmdLine& operator=(const cCmdLine&) = delete;

    // The string is kept, not copied.
    virtual void SetSeparators(const char* separators);
    // 1, or 0 when a token could not be stored (the tokens before it remain).
    virtual int ReadFromString(const char* text);
    // 1 when the file was read, 0 when it cannot be opened.
    virtual int ReadFromFile(const char* name);
    // Index of the first token at or after `start` equal to `name` without regard
    // to ASCII case, or -1.
    virtual int Search(const char* name, int start);
    virtual void Forget();
    // The token at `index`, or null outside 0 .. count - 1.
    virtual const char* Get(int index);
    // The tokens joined by `separator` into `destination`, always shorter than `capacity`.
    virtual void Join(char* destination, const char* separator, int capacity);

    int GetCount() const;

private:
    tCmdToken* m_pFirst = nullptr;
    tCmdToken* m_pLast = nullptr;
    const char* m_pszSeparators = nullptr;
    int32_t m_nSeparators = 0;
    int32_t m_nQuote = 0;   // survives from one read to the next
};

// The process's command line: null before CmdInit and after CmdDone.
extern cCmdLine* g_pCmdLine;
inline cCmdLine* GetCmdLine() { return g_pCmdLine; }

// Creates the process's command line, reads `commandLine` into it when not null
// and registers the shutdown record "DoneCmd".
void CmdInit(const char* commandLine);
void CmdDone();

// True when the process's command line holds the option.
bool CmdHasOption(const char* option);
// The token after the option, or null when the option is absent or is the last
// token; the latter is logged, as the option is then ignored.
const char* CmdOptionValue(const char* option);
