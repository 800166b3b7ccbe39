/*
 * Builds a class export file in memory as a string of bytes. ProbeExportFile asks a root object
 * and a probe object for their tables, and cExportWriter turns these and the shared static lists
 * into 32-bit words and names. Building the probe's table also fills the static lists, so it has
 * to happen before they are written, and they are released only after that.
 */
#pragma once
// The class export file written from real export tables (the root class and a
// small native probe class), for the compiler's tests and the fuzz seeds.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

namespace test {

inline int32_t TestSum(int32_t a, int32_t b)
{
    return a + b;
}

// The native class the test scripts derive from.
class cTestProbe : public cBaseClass
{
public:
    void Record(int32_t value) { m_Records.push_back(value); }
    // The caller destroys the returned table. TestSum and PROBE_LIMIT go to the shared static
    // lists instead, which need their own release.
    cExportInf* ScrExport() override
    {
        using namespace ScrType;
        cExportInf* table = cExportInf::GetExportInf();
        table->m_iSize = static_cast<int32_t>(sizeof(cTestProbe));
        // Ten letters plus the closing zero make 11. The size here and in the copy below must
        // change together with the name.
        table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(11));
        std::memcpy(table->m_pParentName, "cBaseClass", 11);
        s_ExportVar(table, "cTestProbe", "m_iProbe", SCR_OFFSET(cTestProbe, m_iProbe), tInt);
        s_ExportFunction(table, ScrNative<&cTestProbe::Record>(), cExportKey::ExportFnc("Record", 0, tVoid, -1, tInt, -1));
        s_ExportFunction(table, ScrNative<&cTestProbe::Scale>(),
                         cExportKey::ExportFnc("Scale", 0, tFloat, -1, tFloat, tFloat, -1));
        s_ExportStaticFunction(ScrNative<&TestSum>(), cExportKey::ExportFnc("TestSum", 0, tInt, -1, tInt, tInt, -1), 0);
        s_ExportConstantInt("PROBE_LIMIT", 7, 0);
        return table;
    }
    float Scale(float x, float y) { return x * y; }

    int32_t m_iProbe = 0;
    std::vector<int32_t> m_Records;
};

// The words of the class export file.
class cExportWriter
{
public:
    // Writes the lowest byte first whatever the host's byte order, so 1 becomes 01 00 00 00 and -1
    // becomes four FF bytes.
    void Word(int32_t value)
    {
        for (int i = 0; i < 4; i++)
            m_Bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    // Adds no closing zero, so a reader depends on the length word written earlier.
    void Text(const char* text) { m_Bytes.append(text); }
    // Five words, the name, then one word per count. PROBE_LIMIT, with a count of 1, takes 20 + 11
    // + 4 = 35 bytes.
    void Var(const cExportKey* key)
    {
        Word(key->m_iType);
        Word(static_cast<int32_t>(std::strlen(key->m_pName)));
        Word(key->m_iIndex);
        Word(key->m_iTag);
        Word(key->m_iCount);
        Text(key->m_pName);
        for (int32_t i = 0; i < key->m_iCount; i++)
            Word(key->m_pData[i]);
    }
    // Seven words in a different order from Var, with the count first. TestSum, with two
    // parameters, takes 28 + 7 + 8 = 43 bytes.
    void Fnc(const cExportKey* key)
    {
        Word(key->m_iCount);
        Word(key->m_iType);
        Word(static_cast<int32_t>(std::strlen(key->m_pName)));
        Word(key->m_iBaseIndex);
        Word(key->m_iIndex);
        Word(key->m_iTag);
        Word(key->m_bLatent);
        Text(key->m_pName);
        for (int32_t i = 0; i < key->m_iCount; i++)
            Word(key->m_pData[i]);
    }
    // base is the parent's position among the written classes, or -1 for none. The function count
    // comes before the variable count, yet the variables are written first.
    void Class(const char* name, const cExportInf* table, int32_t base)
    {
        Word(static_cast<int32_t>(table->m_Functions.size()));
        Word(static_cast<int32_t>(table->m_Variables.size()));
        Word(static_cast<int32_t>(std::strlen(name)));
        Word(table->m_iSize);
        Word(table->m_iTag);
        Word(base);
        Text(name);
        for (const cExportKey* key : table->m_Variables)
            Var(key);
        for (const cExportKey* key : table->m_Functions)
            Fnc(key);
    }
    std::string m_Bytes;
};

// The export file of the root class and the probe class, as the program writes it.
inline std::string ProbeExportFile()
{
    cBaseClass root;
    cTestProbe probe;
    cExportInf* rootTable = root.ScrExport();
    cExportInf* probeTable = probe.ScrExport();
    // These refer to the live lists, so they must be read before Release.
    const std::vector<cExportKey*>& vars = cExportLists::GetStaticVars();
    const std::vector<cExportKey*>& fncs = cExportLists::GetStaticFncs();
    cExportWriter out;
    out.Word(1);
    out.Class("cBaseClass", rootTable, -1);
    out.Class("cTestProbe", probeTable, 0);
    // As in Class, the counts go functions first and the records variables first.
    out.Word(static_cast<int32_t>(fncs.size()));
    out.Word(static_cast<int32_t>(vars.size()));
    for (const cExportKey* key : vars)
        out.Var(key);
    for (const cExportKey* key : fncs)
        out.Fnc(key);
    // The bytes are already copied into the writer, so the tables and lists can go.
    rootTable->Destroy();
    probeTable->Destroy();
    cExportLists::Release();
    return out.m_Bytes;
}

} // namespace test
