// The export tables of the native classes and the class export file the
// script compiler reads them from.
#include "engine/script/classes/ClassManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/StrHash.h"

namespace {

constexpr int32_t kNameHashBuckets = 39;
// Set by BuildExports in m_iImportTag, where CreateManaged tests bit 1; the two bits must stay
// distinct.
constexpr int32_t kParentIsNone = 2;   // import tag bit: the class has no script-visible parent

// Words and names of the export file; the first short write ends the export.
class cExportFile
{
public:
    explicit cExportFile(FILE* file) : m_pFile(file) {}

    // After a failed write this does nothing and returns false, so callers may go on calling and
    // ask Ok once at the end. The four bytes go out in the machine's own byte order.
    bool Word(int32_t value) { return m_bOk && Put(&value, 4); }
    bool Text(const char* text, size_t length) { return m_bOk && (length == 0 || Put(text, length)); }
    // Five words, the name without a terminator, then the data words. A constant named ABC takes
    // 20 + 3 + 4 = 27 bytes.
    bool Var(const cExportKey* key)
    {
        const char* name = key->m_pName ? key->m_pName : "";
        const size_t length = std::strlen(name);
        Word(key->m_iType) && Word(static_cast<int32_t>(length)) && Word(key->m_iIndex) && Word(key->m_iTag) &&
            Word(key->m_iCount) && Text(name, length);
        for (int32_t i = 0; m_bOk && key->m_pData && i < key->m_iCount; i++)
            Word(key->m_pData[i]);
        return m_bOk;
    }
    // The word order differs from Var: the count comes first, and the base index and latent flag
    // are added, seven words in all before the name.
    bool Fnc(const cExportKey* key)
    {
        const char* name = key->m_pName ? key->m_pName : "";
        const size_t length = std::strlen(name);
        Word(key->m_iCount) && Word(key->m_iType) && Word(static_cast<int32_t>(length)) &&
            Word(key->m_iBaseIndex) && Word(key->m_iIndex) && Word(key->m_iTag) && Word(key->m_bLatent) &&
            Text(name, length);
        for (int32_t i = 0; m_bOk && key->m_pData && i < key->m_iCount; i++)
            Word(key->m_pData[i]);
        return m_bOk;
    }
    // The header gives the function count before the variable count, yet the variables' records
    // come first. A reader depends on both orders.
    bool Class(const char* name, const cExportInf* table, int32_t size, int32_t tag, int32_t base)
    {
        const size_t length = std::strlen(name);
        Word(static_cast<int32_t>(table->m_Functions.size())) && Word(static_cast<int32_t>(table->m_Variables.size())) &&
            Word(static_cast<int32_t>(length)) && Word(size) && Word(tag) && Word(base) && Text(name, length);
        for (const cExportKey* key : table->m_Variables)
            Var(key);
        for (const cExportKey* key : table->m_Functions)
            Fnc(key);
        return m_bOk;
    }
    bool Ok() const { return m_bOk; }

private:
    // Overwrites m_bOk, so it must be reached only through Word and Text, which stop once it is
    // false.
    bool Put(const void* data, size_t bytes)
    {
        m_bOk = PakFwrite(data, 1, bytes, m_pFile) == bytes;
        return m_bOk;
    }

    FILE* m_pFile;
    bool m_bOk = true;
};

bool ParentIsNone(const cExportInf* table)
{
    return table->m_pParentName && std::strcmp(table->m_pParentName, "none") == 0;
}

// The tables of every registered class, each built once.
void BuildExports()
{
    guard(BuildExports);
    // The flag keeps GetInstance from entering the static function list twice; FinalRelease clears
    // it and releases the export lists as well.
    if (!cClassManager::s_bBaseExported) {
        cClassManager::DefineChannels();
        cClassManager::s_bBaseExported = 1;
        cClassReplicator* root = cBaseClass::GetBaseReplicator();
        cBaseClass* object = new cBaseClass;
        if (root->m_pExport)
            root->m_pExport->Destroy();
        root->m_pExport = object->ScrExport();
        delete object;
        ScrVersion::Move();
    }
    if (!cClassManager::s_pReplicatorHash)
        cClassManager::s_pReplicatorHash = new cStrHash(kNameHashBuckets);
    for (int32_t i = 0; i < cClassManager::GetReplicatorCount(); i++) {
        cClassReplicator* record = cClassManager::GetReplicator(i);
        if (!record)
            continue;
        // With two records of one name, the one found first keeps the entry.
        if (record->m_szName && !cClassManager::s_pReplicatorHash->Find(record->m_szName))
            cClassManager::s_pReplicatorHash->Add(record->m_szName, i);
        // Classes that have their table are passed over, so a later call only covers those still
        // without one.
        if (record->m_pExport)
            continue;
        cBaseClass* object = cClassManager::CreateClass(i);
        if (!object)
            continue;
        record->m_pExport = object->ScrExport();
        ScrVersion::Move();
        if (record->m_pExport && ParentIsNone(record->m_pExport))
            record->m_pExport->m_iImportTag |= kParentIsNone;
        object->DestroyClass();
    }
    unguard;
}

bool WriteExportFile(FILE* file)
{
    guard(WriteExportFile);
    // Numbers the classes as they will stand in the file: cBaseClass is 0 and the others count up
    // from 1, skipping records without a table. If slots 0 and 2 have tables and slot 1 has none,
    // they get 1 and 2. The loop that writes the classes must skip the same records, or base
    // numbers point at the wrong class.
    cStrHash positions(kNameHashBuckets);
    positions.Add("cBaseClass", 0);
    int32_t count = 0;
    for (int32_t i = 0; i < cClassManager::GetReplicatorCount(); i++) {
        const cClassReplicator* record = cClassManager::GetReplicator(i);
        if (record && record->m_pExport)
            positions.Add(record->m_szName ? record->m_szName : "", ++count);
    }

    cExportFile out(file);
    const cExportInf* rootTable = cBaseClass::GetBaseReplicator()->m_pExport;
    // The root is not counted: two classes give the word 2, followed by three class blocks.
    out.Word(count);
    out.Class("cBaseClass", rootTable, static_cast<int32_t>(sizeof(cBaseClass)), 0, -1);
    for (int32_t i = 0; out.Ok() && i < cClassManager::GetReplicatorCount(); i++) {
        const cClassReplicator* record = cClassManager::GetReplicator(i);
        if (!record || !record->m_pExport)
            continue;
        const cExportInf* table = record->m_pExport;
        // -1 stands for no parent and also for a parent name that is not in the file.
        const int32_t base =
            ParentIsNone(table) || !table->m_pParentName ? -1 : positions.FindValue(table->m_pParentName, -1);
        out.Class(record->m_szName ? record->m_szName : "", table, table->m_iSize, table->m_iTag, base);
    }
    const std::vector<cExportKey*>& vars = cExportLists::GetStaticVars();
    const std::vector<cExportKey*>& fncs = cExportLists::GetStaticFncs();
    // Function count first, then variable count, though the variables are written before the
    // functions, as in Class.
    out.Word(static_cast<int32_t>(fncs.size()));
    out.Word(static_cast<int32_t>(vars.size()));
    for (const cExportKey* key : vars)
        out.Var(key);
    for (const cExportKey* key : fncs)
        out.Fnc(key);
    return out.Ok();
    unguard;
}

} // namespace

// Builds the tables in every case and writes the file only when asked, with a name and a file
// manager at hand. Failing to open the file still returns 1; 0 means that a write or the close
// failed.
int cClassManager::ExportClasses(const char* fileName, int write)
{
    guard(cClassManager::ExportClasses);
    const bool asked = write && g_pCmdLine && g_pCmdLine->Search("-exp", 0) != -1;
    if (asked)
        Printf(CH_SCRIPT, "Scripter.exp WILL BE exported !\n");
    if (asked && !fileName)
        Printf(CH_SCRIPT, "NULL file name for export\n");
    if (!asked || !fileName || !g_pFileManager) {
        BuildExports();
        return 1;
    }
    const char* path = g_pFileManager->GetFullPath(fileName);
    FILE* file = path && path[0] ? PakFopen(path, "wb") : nullptr;
    if (!file) {
        Printf(CH_SCRIPT, "Unable to create the export file: %s\n", path ? path : "");
        BuildExports();
        return 1;
    }
    BuildExports();
    const bool written = WriteExportFile(file);
    // A half-written file is closed all the same: it must not stay open.
    const bool closed = PakFclose(file) == 0;
    // Buffered bytes may be written only at the close, so a failed close counts as a failed
    // export.
    return written && closed ? 1 : 0;
    unguard;
}
