/*
 * Scans script files line by line for function definitions and reports each name met again after
 * its first definition. SearchDuplicateShaders drives it: it writes the HTML page, opens the XML
 * file, then passes each matching file through ParseShaderScript, GetShaderFunc and ParseLine to
 * cMyList::Add, which writes an entry when a name repeats. These steps share the open report, the
 * name list and the current file's name through file-level variables, so the list must exist
 * before a function line is parsed. The list spans all files of one run, so repeats are found
 * across files as well as within one.
 */
#include "engine/core/tools/ShaderDup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"

namespace {

// Open only while SearchDuplicateShaders runs; cMyList::Add writes no entries while it is null.
FILE* g_pXml = nullptr;
cMyList* g_pList = nullptr;
// Name of the file being parsed. Add copies it as the first location of a new name and prints it
// as the location of a repeat.
char g_szParsedFile[256];

// Text for the XML report: & < > and " escaped.
void WriteEscaped(FILE* out, const char* text)
{
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&': PakFputs("&amp;", out); break;
        case '<': PakFputs("&lt;", out); break;
        case '>': PakFputs("&gt;", out); break;
        case '"': PakFputs("&quot;", out); break;
        default: fputc(*p, out); break;
        }
    }
}

// The copy belongs to the caller; cMyList frees its copies in its destructor.
char* CountedCopy(const char* text)
{
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// This is a printf format: the single %s takes the XML file's name, and a literal percent sign
// must be doubled, as in the watermark's position.
const char kIndexPage[] =
    "<html>\n"
    "<head>\n"
    "<title>Duplicated Shaders</title>\n"
    "<style>\n"
    "  body { font-family: Verdana, Arial, sans-serif; }\n"
    "  #watermark { position: absolute; top: 40%%; left: 10%%; z-index: -1; font-size: 96px; color: #E0E0E0; }\n"
    "  #footer { font-size: 9px; }\n"
    "  th { border: 2px solid skyblue; }\n"
    "  td { border: 1px solid skyblue; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<xml id=\"ancillary\" src=\"ancillary.xml\"></xml>\n"
    "<xml id=\"shaders\" src=\"%s\"></xml>\n"
    "<div id=\"watermark\" datasrc=\"#ancillary\" datafld=\"watermark\"></div>\n"
    "<h1>Duplicated Shaders</h1>\n"
    "<table datasrc=\"#shaders\" cellspacing=\"0\" cellpadding=\"4\">\n"
    "<thead><tr><th>NAME</th><th>FIRST ENTRY</th><th>LOCATION</th></tr></thead>\n"
    "<tbody><tr>\n"
    "<td><span datafld=\"ShaderName\"></span></td>\n"
    "<td><span datafld=\"FirstEntry\"></span></td>\n"
    "<td><span datafld=\"InFile\"></span></td>\n"
    "</tr></tbody>\n"
    "</table>\n"
    "<div id=\"footer\" datasrc=\"#ancillary\" datafld=\"footer\"></div>\n"
    "</body>\n"
    "</html>\n";

// With extension ".script" and suffix "_out.xml" the name is ".script_out.xml"; a null or empty
// extension gives the bare name.
void ReportName(char* out, size_t size, const char* extension, const char* suffix, const char* bare)
{
    if (extension && *extension)
        snprintf(out, size, "%s%s", extension, suffix);
    else
        snprintf(out, size, "%s", bare);
}

} // namespace

cMyList::cMyList()
{
    m_Records.reserve(16);
}

cMyList::~cMyList()
{
    for (tRecord& r : m_Records) {
        cDebugSystem::SafeFree(r.m_pszName);
        cDebugSystem::SafeFree(r.m_pszFirstFile);
    }
}

int32_t cMyList::Add(const char* name)
{
    guard(cMyList::Add);
    // The key is the sum of the characters, a cheap first test. "ab" and "ba" both give 97 + 98 =
    // 195, so equal keys still need the string comparison.
    int32_t key = 0;
    for (const char* p = name; *p; ++p)
        key += static_cast<signed char>(*p);
    for (const tRecord& r : m_Records) {
        if (r.m_nKey != key || strcmp(r.m_pszName, name) != 0)
            continue;
        if (g_pXml) {
            PakFputs("<Shader>\n<ShaderName>", g_pXml);
            WriteEscaped(g_pXml, r.m_pszName);
            PakFputs("</ShaderName>\n<FirstEntry>", g_pXml);
            WriteEscaped(g_pXml, r.m_pszFirstFile);
            PakFputs("</FirstEntry>\n<InFile>", g_pXml);
            WriteEscaped(g_pXml, g_szParsedFile);
            PakFputs("</InFile></Shader>\n", g_pXml);
        }
        // The record keeps its first file, so a third definition produces a second entry that
        // names the same first file.
        return 0;
    }
    m_Records.push_back({ CountedCopy(name), CountedCopy(g_szParsedFile), key });
    return key;
    unguard;
}

void MakeIndexFile(const char* extension)
{
    guard(MakeIndexFile);
    char page[300], xml[300];
    ReportName(page, sizeof(page), extension, "_index.html", "index.html");
    // Must be formed just as in SearchDuplicateShaders, or the page would link to a file that is
    // not the report.
    ReportName(xml, sizeof(xml), extension, "_out.xml", "out.xml");
    FILE* out = PakFopen(page, "wt");
    if (!out)
        error_exit(CH_SYSTEM, "Cannot open index.html for writting\n");
    PakFprintf(out, kIndexPage, xml);
    PakFclose(out);
    unguard;
}

// Expects one terminated line. A tab followed by "function Foo(a, b)" yields "Foo"; a line
// beginning with "local" yields nothing, because only the first word is tested.
void ParseLine(const char* line)
{
    guard(ParseLine);
    const char* p = line;
    while (IsBlank(*p))
        ++p;
    const char* word = p;
    while (*p && !IsBlank(*p))
        ++p;
    const size_t wordLength = static_cast<size_t>(p - word);
    if (wordLength >= 2 && word[0] == '-' && word[1] == '-')
        return;
    // The word must be exactly 8 characters long, so "functions" does not match; case is ignored.
    if (wordLength != 8 || strncasecmp(word, "function", 8) != 0)
        return;
    while (IsBlank(*p))
        ++p;
    char name[1024];
    size_t n = 0;
    // The name ends at a blank, a line end or the opening parenthesis, so dots and colons stay
    // part of it: "function A.B(x)" gives "A.B". Names beyond 1023 characters are cut.
    while (*p && !IsBlank(*p) && *p != '\n' && *p != '\r' && *p != '(' && n < sizeof(name) - 1)
        name[n++] = *p++;
    name[n] = 0;
    Printf(CH_SYSTEM, "\t%s\n", name);
    if (!g_pList)
        error_exit(CH_SYSTEM, "[SHADERDUPP ] Improper initialisatioin\n");
    g_pList->Add(name);
    unguard;
}

void GetShaderFunc(const char* text)
{
    guard(GetShaderFunc);
    // Each line ends after its line feed; one longer than the buffer is examined by its start.
    char line[1024];
    const char* p = text;
    while (*p) {
        const char* end = strchr(p, '\n');
        const size_t length = end ? static_cast<size_t>(end - p + 1) : strlen(p);
        const size_t kept = length < sizeof(line) - 1 ? length : sizeof(line) - 1;
        memcpy(line, p, kept);
        line[kept] = 0;
        ParseLine(line);
        // Advances by the full length, not the kept part; otherwise the tail of a long line would
        // be parsed as a line of its own.
        p += length;
    }
    unguard;
}

void ParseShaderScript(cFile* file)
{
    guard(ParseShaderScript);
    if (!file)
        return;
    const int64_t size = file->GetSize();
    // One byte more than the file, for the terminator that GetShaderFunc relies on to find the
    // end.
    char* text = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(size) + 1));
    const int64_t got = file->Read(text, size);
    if (got < size) {
        Printf(CH_SYSTEM, "There was an error reading file.\n");
        // A short read drops the whole file rather than parsing part of it. The file itself stays
        // open, as the caller closes it.
        cDebugSystem::SafeFree(text);
        return;
    }
    text[size] = 0;
    GetShaderFunc(text);
    cDebugSystem::SafeFree(text);
    unguard;
}

void SearchDuplicateShaders(const char* extension)
{
    guard(SearchDuplicateShaders);
    MakeIndexFile(extension);
    g_pList = new cMyList();

    char xml[300];
    ReportName(xml, sizeof(xml), extension, "_out.xml", "out.xml");
    g_pXml = PakFopen(xml, "wt");
    if (!g_pXml) {
        delete g_pList;
        g_pList = nullptr;
        error_exit(CH_SYSTEM, "Cannot open index.html for writting\n");
    }
    PakFputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", g_pXml);
    PakFputs("<Shaders>\n", g_pXml);

    // Without a file manager or an extension the scan is skipped, but the report is still
    // completed with no entries.
    if (g_pFileManager && extension) {
        // The search buffer is shared with every source: keep the names first.
        std::vector<std::string> names;
        for (const char* name = g_pFileManager->FindFirst(extension); name; name = g_pFileManager->FindNext())
            names.emplace_back(name);
        for (const std::string& name : names) {
            g_szParsedFile[0] = 0;
            cFile* file = g_pFileManager->Open(name.c_str(), FILE_MODE_READ);
            if (!file) {
                Printf(CH_SYSTEM, "Error opening shader script file: \"%s\"\n", name.c_str());
                continue;
            }
            Printf(CH_SYSTEM, "Parsing shader script file: '%s'\n", name.c_str());
            // Must be set before parsing, because Add reads it for each name it is given.
            FsCopy(g_szParsedFile, name.c_str(), sizeof(g_szParsedFile));
            ParseShaderScript(file);
            g_pFileManager->Close(&file);
        }
    }

    PakFputs("</Shaders>\n", g_pXml);
    PakFclose(g_pXml);
    g_pXml = nullptr;
    delete g_pList;
    g_pList = nullptr;
    unguard;
}
