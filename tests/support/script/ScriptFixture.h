#pragma once
// Script objects under test: a machine and a class manager linked to each
// other, the root class's real exports, static functions bound to native
// probes, and programs placed behind the code prologue with their addresses
// worked out ("$k" is where function k starts, "#n" n instructions into the
// function being written).

#include <regex>

#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/StateStack.h"
#include "support/script/VMachineFixture.h"

namespace test {

// The export chunk of the root class and the given static functions, in order.
inline tPrjExport StaticExports(std::initializer_list<const char*> functions)
{
    tPrjExport exports = RootExport();
    for (const char* name : functions)
        exports.m_Records.push_back(ExportRec(name, PRJ_EXPORT_FUNCTION));
    exports.m_iStaticFncs = static_cast<int32_t>(functions.size());
    return exports;
}

// Pushes frame word k.
inline std::string LoadFrameWord(int k)
{
    return "SLT_LD_LOC_I " + std::to_string(k);
}

struct tPlaced
{
    std::vector<tInstruction> m_Code;
    std::vector<int32_t> m_At;   // where each function starts
};

inline tPlaced Place(const std::vector<std::string>& functions)
{
    tPlaced placed;
    placed.m_Code = Prologue();
    // The lengths do not depend on the operands, so the addresses are known first.
    int32_t at = static_cast<int32_t>(placed.m_Code.size());
    const std::regex places("[$#]-?[0-9]+");
    for (const std::string& text : functions) {
        placed.m_At.push_back(at);
        at += static_cast<int32_t>(Asm(std::regex_replace(text, places, "0")).size());
    }
    for (size_t f = 0; f < functions.size(); f++) {
        std::string text;
        const std::string& source = functions[f];
        auto begin = std::sregex_iterator(source.begin(), source.end(), places);
        size_t last = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            text += source.substr(last, static_cast<size_t>(it->position()) - last);
            const int32_t n = std::stoi(it->str().substr(1));
            text += std::to_string(it->str()[0] == '$' ? placed.m_At[static_cast<size_t>(n)] : placed.m_At[f] + n);
            last = static_cast<size_t>(it->position() + it->length());
        }
        text += source.substr(last);
        placed.m_Code = Join(placed.m_Code, Asm(text));
    }
    return placed;
}

// Ten base slots, none overridden but those given: {base index, {code, frame words}}.
inline std::vector<tPrjSlot> BaseSlots(std::initializer_list<std::pair<int, tPrjSlot>> overrides = {})
{
    std::vector<tPrjSlot> slots(cBaseClass::BASE_COUNT, tPrjSlot{ -1, 0, 0 });
    for (const auto& [index, slot] : overrides)
        slots[static_cast<size_t>(index)] = slot;
    return slots;
}

// The constructor of a class whose native part is a plain cBaseClass.
inline const char* kNativeBaseCtor = "SYS_PUSH 0; SYS_NEWNAT_MEM 0; SYS_RETSUB";

// A script class deriving from cBaseClass (export record 0), instantiable.
inline tPrjClass NativeBased(const std::string& name, std::vector<tPrjSlot> slots, std::vector<tPrjSlot> baseSlots,
                             int32_t dataBytes = 32)
{
    tPrjClass cls = Class(name, std::move(slots));
    cls.m_iDataSize = dataBytes;
    cls.m_cBaseKind = 3;
    cls.m_iBaseIndex = 0;
    cls.m_cImportedBase = 1;
    cls.m_uFlags = 1;
    cls.m_BaseSlots = std::move(baseSlots);
    return cls;
}

class cScriptTest : public cVMachineTest
{
protected:
    cScriptTest()
    {
        cBaseClass exporter;
        cClassReplicator* root = cBaseClass::GetBaseReplicator();
        if (root->m_pExport)
            root->m_pExport->Destroy();
        root->m_pExport = exporter.ScrExport();
        m_pManager = std::make_unique<cClassManager>();
        m_pVm->SetClassManager(m_pManager.get());
        m_pManager->SetVM(m_pVm.get());
        s_iProbes = 0;
        s_Words.clear();
        s_pMachine = m_pVm.get();
    }
    ~cScriptTest() override
    {
        m_pVm.reset();
        m_pManager.reset();
        delete cClassManager::s_pReplicatorHash;
        cClassManager::s_pReplicatorHash = nullptr;
    }

    // A static function of the export lists, bound to a native function; its
    // index there.
    int32_t BoundStatic(cExportKey* key, const tNativeSig& native)
    {
        key->Bind(native);
        return AddStaticFunction(key);
    }
    // The replicator names as the class export would hash them.
    void HashReplicators()
    {
        delete cClassManager::s_pReplicatorHash;
        cClassManager::s_pReplicatorHash = new cStrHash(39);
        for (int32_t i = 0; i < cClassManager::GetReplicatorCount(); i++) {
            if (const cClassReplicator* record = cClassManager::GetReplicator(i))
                cClassManager::s_pReplicatorHash->Add(record->m_szName, i);
        }
    }

    // Loads the functions (and classes) as one module; the last function is
    // where Start begins, on the machine's own state.
    void Prepare(const std::vector<std::string>& functions, std::vector<tPrjClass> classes = {},
                 tPrjExport exports = RootExport(), std::vector<std::string> strings = {})
    {
        m_Placed = Place(functions);
        tPrjModule module = Module(m_Placed.m_Code);
        module.m_Classes = std::move(classes);
        module.m_Strings = std::move(strings);
        ASSERT_EQ(Load(Project({ module }, std::move(exports))), 1) << m_Log.Get();
    }
    int Start() { return m_pVm->ExecuteFrom(m_Placed.m_At.back()); }
    // The words of a state's data stack up to its top.
    static std::vector<int32_t> Data(const cState* state)
    {
        std::vector<int32_t> words;
        for (int32_t i = 0; i <= state->m_pData->GetTop(); i++)
            words.push_back(state->m_pData->Word(i));
        return words;
    }
    // A static function without parameters that notes the state-stack depth.
    int32_t DepthProbe() { return BoundStatic(cExportKey::ExportFnc("Depth", 0, ScrType::tVoid, -1, -1), ScrNative<&Depth>()); }

    cObjRecord* Record(int32_t id) const { return m_pManager->GetRecord(id); }
    cState* StateOf(int32_t id) const { return Record(id) ? Record(id)->m_pState : nullptr; }
    int32_t StateDepth() const { return m_pVm->GetStateStack()->GetTop(); }

public:
    // Native probes the programs call.
    static void Probe() { s_iProbes++; }
    static void Note(int32_t word) { s_Words.push_back(word); }
    static void Depth() { s_Words.push_back(s_pMachine->GetStateStack()->GetTop()); }
    static inline cVMachine* s_pMachine = nullptr;

protected:
    static inline int s_iProbes = 0;
    static inline std::vector<int32_t> s_Words;

    std::unique_ptr<cClassManager> m_pManager;
    tPlaced m_Placed;
};

} // namespace test
