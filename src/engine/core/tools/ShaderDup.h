#pragma once
// The duplicate-definition report: every Lua function defined a second time in
// the script files of one extension, written as an XML file and an HTML page
// that shows it as a table. Started by "-shaderdup" before the console exists.

#include <cstdint>
#include <vector>

class cFile;

// The names found so far, each with the file that defined it first.
class cMyList
{
public:
    cMyList();
    virtual ~cMyList();

    // The key of a new name, or 0 when the name was already there (the repeat
    // is written to the report at once).
    int32_t Add(const char* name);
    int GetCount() const { return static_cast<int>(m_Records.size()); }

private:
    struct tRecord
    {
        char* m_pszName;
        char* m_pszFirstFile;
        int32_t m_nKey;
    };
    std::vector<tRecord> m_Records;
};

// The whole report for one extension (".script", ".snd"): "%s_index.html" and
// "%s_out.xml" in the working directory.
void SearchDuplicateShaders(const char* extension);
void MakeIndexFile(const char* extension);
void ParseShaderScript(cFile* file);
void GetShaderFunc(const char* text);
void ParseLine(const char* line);
