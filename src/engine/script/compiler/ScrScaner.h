#pragma once
// The compiler of the script language: owns one compilation, reads a project
// and its sources, runs the passes over their joined tree, resolves and
// numbers the intermediate code, turns it into instructions and writes the
// compiled project. This class writes one ".xsc" file next to the project;
// cScrMemScaner writes one memory image per module instead. The syntax tree's
// tables are process-wide, so one compilation runs at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/script/vm/Instruction.h"
#include "engine/script/vm/prj/PrjFormat.h"

class cFile;
class cFileInfo;
class cGlDef;
class cImpTree;
class cIntCod;
class cPrjWriter;
class cStrTable;
class cTreeNod;

class cScrScaner
{
public:
    cScrScaner();
    cScrScaner(const cScrScaner&) = delete;
    cScrScaner& operator=(const cScrScaner&) = delete;
    virtual ~cScrScaner();

    // Resets everything and imports the class export file; 1 when it was read.
    virtual int Init(const char* exportFile);
    // Compiles an open project stream (which is closed, not deleted) and saves
    // the result; 1 only when both succeeded.
    virtual int CompileProject(cFile* project);
    virtual int CompileProject(const char* name);
    // Reads the class export file into the imported-class table.
    virtual int ImportInf(cFile* stream);
    virtual int ImportInf(const char* name);
    virtual void ResetFiles();
    virtual int CompileIntern(cFile* project);
    virtual int FScan(cFile* stream);
    // Parses a text whose last two bytes the scanner takes as its end marker.
    virtual int BufferScan(char* text, int32_t size);
    virtual int Save();
    virtual int ParseFile(const char* name);
    virtual int Compile();
    virtual int ImportFncKey(cFile* stream, cImpTree* record);
    virtual int ImportVarKey(cFile* stream, cImpTree* record);
    virtual int ImportClass(cFile* stream, cImpTree* record, int32_t classIndex);
    virtual int Optimize();
    virtual int GenerateCode(int32_t* count, tInstruction** code);
    virtual int Linker();
    virtual void Reset();
    virtual void ResetIntCod();
    // The hook for taking a module from an existing compiled file: declines,
    // so every source is compiled.
    virtual int ImportCompiled(cFile* stream, cFileInfo* record);

    // Numbers the intermediate code per module and sets every module's
    // instruction range; the instruction count, or -1 without a file list.
    int NumberIntCod();

    // One module's run of chunks.
    int WriteModule(cPrjWriter& out, int32_t module, bool debugInfo);
    int SaveInfo(cPrjWriter& out);
    int SaveFileInfo(cPrjWriter& out);
    int SaveDebugInfo(cPrjWriter& out);
    int SaveDependencies(cPrjWriter& out, int32_t module);
    int SaveExp(cPrjWriter& out);
    int SaveID(cPrjWriter& out);
    int SaveGlFnc(cPrjWriter& out, int32_t module);
    int SaveCls(cPrjWriter& out, int32_t module);
    int SaveStr(cPrjWriter& out, int32_t module);
    int SaveLnk(cPrjWriter& out, int32_t module);
    int SaveCod(cPrjWriter& out, int32_t module);
    // Names of all script classes; no save writes it.
    int SaveClsinf(cPrjWriter& out);

    // The records of the chunks.
    void ExportClass(const cImpTree* entry, tPrjExportRec& record) const;
    void ExportGlFnc(const cGlDef* function, tPrjFnc& record) const;
    void ExportCls(const cGlDef* cls, int32_t module, tPrjClass& record);
    void ExportClsFnc(const cGlDef* variable, tPrjVar& record) const;
    void ExportClsFnc(const cGlDef* function, tPrjFnc& record, int32_t inherit, int32_t slot) const;
    void ExportClsSta(const cGlDef* state, const cGlDef* cls, int32_t module, tPrjState& record);
    void ExportStrTbl(const cFileInfo* module, std::vector<std::string>& texts) const;
    // Position of a function in the class's own function list, or -1.
    static int32_t IsFunctionFromClass(const cGlDef* function, const cGlDef* cls);

    cList<cFileInfo*>* GetFileList() const { return m_pFiles; }
    const tInstruction* GetCode() const { return m_pCode; }
    int32_t GetInstructionCount() const { return m_iInstrCount; }
    cIntCod* GetCodeList() const { return m_pCodeList; }
    cTreeNod* GetTree() const { return m_pTree; }
    const std::vector<tPrjDebugRec>& GetFileRecords() const { return m_FileRecs; }
    const std::vector<tPrjDebugRec>& GetLineRecords() const { return m_LineRecs; }
    // The path Save writes to under the game directory: the project's name with
    // "xsc" for its extension; empty when the name would leave the directory.
    std::string GetOutputName() const;

protected:
    // What read answers for the named file, opened through the file manager and
    // closed after; 0 when there is no name or it does not open. A failed read
    // prints failure with the name, where one is given.
    int ReadNamed(const char* name, const char* failure, int (*read)(cScrScaner& scaner, cFile* file));
    // Parses one listed source into its file record and joins its tree, queueing
    // the sources it includes; false, the failed parse dropped, when it does not parse.
    bool ParseListed(const std::string& name, std::vector<std::string>& work, class cStrHash& seen);
    // Appends one parsed list to the tree and queues the sources it includes.
    void JoinTree(cTreeNod* list, std::vector<std::string>& work, const class cStrHash* seen);
    void DeleteInheritedStates();
    void SlotsOf(const cGlDef* table, const cGlDef* cls, int32_t module, std::vector<tPrjSlot>& slots);
    void BaseSlotsOf(const cGlDef* table, std::vector<tPrjSlot>& slots) const;

    cList<cFileInfo*>* m_pFiles = nullptr;
    cStrTable* m_pIdents = nullptr;
    cStrTable* m_pStrings = nullptr;
    cTreeNod* m_pTree = nullptr;
    cIntCod* m_pCodeList = nullptr;
    tInstruction* m_pCode = nullptr;
    int32_t m_iInstrCount = 0;
    int32_t m_bNameOutput = 1;
    char* m_pProjectPath = nullptr;
    std::vector<tPrjDebugRec> m_FileRecs;
    std::vector<tPrjDebugRec> m_LineRecs;
    // The export file's counts of global static functions and of variables and constants.
    int32_t m_iStaticFncs = 0;
    int32_t m_iStaticVars = 0;
};
