#pragma once
// A data-item text file: the tokenizer that reads one tree of items from text,
// the writer that lays a tree out as text, and the trace messages of both.

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/core/data/DataItem.h"
#include "engine/core/data/DataItemDefPool.h"

constexpr int DATAITEM_PATH_SIZE = 260;
constexpr int DATAITEM_TOKEN_SIZE = 513;
// Items nest through recursion: deeper trees are refused before they exhaust the stack.
constexpr int DATAITEM_MAX_DEPTH = 1000;

class cDataItemFile
{
public:
    char m_szFileName[DATAITEM_PATH_SIZE];
    cDataItemNode* m_pRoot = nullptr;
    cDataItemDefPool m_DefPool;
    int32_t m_nIndent = 0;
    char* m_pBuffer = nullptr;
    uint32_t m_nPos = 0;
    uint32_t m_nSize = 0;
    FILE* m_pFile = nullptr;
    int32_t m_nLine = 0;
    int32_t m_nDepth = 0;   // nodes being read, the root included
    int32_t m_bLineStart = 0;
    char m_szToken[DATAITEM_TOKEN_SIZE];

    cDataItemFile();
    ~cDataItemFile();
    cDataItemFile(const cDataItemFile&) = delete;
    cDataItemFile& operator=(const cDataItemFile&) = delete;

    // Whole files. A file that cannot be opened or created gives false without a message;
    // a malformed file raises a level-0 trace, which ends the load with an error.
    bool Load(const char* path);
    bool Save(const char* path);

    // The reader.
    bool OpenRead(const char* path);
    bool OpenWrite(const char* path);
    void Close();
    void Init();
    bool Eof() const { return m_nPos >= m_nSize; }
    char GetChar();
    char ScanChar();
    void PutBackChar(char ch);
    void PutBackChars(int n);
    void PutBackToken(const char* token);
    void SkipWhiteSpaces();
    // Marks where the next token starts, for the traces, and takes its first character; -1 at the end.
    int BeginToken();
    const char* ScanToken();
    const char* ScanString();
    int ScanInt(uint16_t* radix = nullptr);
    float ScanFloat();
    void CheckToken(const char* expected);
    void Trace(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The writer.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void BeginBlock(bool multiLine);
    void EndBlock(bool multiLine);
    void NextLine();

    // Header items, bare float lists and conversion of other formats.
    void DeclareHeader();
    void LoadHeader(const char* source, const char* commandLine, const char* rootName);
    cDataItem* LoadCustomFloat(const char* name, int count, int subItemCount);
    cDataItem* LoadFloat(const char* name, int count);
    static bool ValidFile(const char* path);
    void BackupFile(const char* path);
    // The loader fills the root from another format and answers nonzero on success.
    typedef std::function<int(cDataItemFile& file, const char* path)> tLoader;
    void Convert(const char* path, const tLoader& loader);
    static int32_t GetFileTime(const char* path);

    // The process's command line, the executable's path first and quoted.
    static const char* GetProcessCommandLine();
    // Whether c goes on a token that began with first (the token classes).
    static bool TokenContinues(char first, char c);
    // Opens a file by a path in either separator and any letter case.
    static FILE* OpenPlatformFile(const char* path, const char* mode);

private:
    // Next character after comments, or -1 at the end of the data.
    int NextChar();
    void WriteOut(const char* text, size_t length);

    // Where the last token scan began, so that it can be given back exactly.
    uint32_t m_nTokenPos = 0;
    int32_t m_nTokenLine = 0;
};
