#pragma once
// The run time of the engine's compiled script language. Every project loaded
// is appended to one program image: a class table, a global-function table, a
// string-constant table and one code array. Loading reads the chunks of a
// compiled project, relocates each module by the bases it was appended at,
// binds the export chunk to the native classes and statics of the running
// program, links the symbols modules take from each other and then verifies
// every operand that can be checked before the code runs. The interpreter runs
// that code for one script state at a time.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/script/vm/Instruction.h"
#include "engine/script/vm/ScrArgs.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/ScrVersion.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/prj/PrjFormat.h"

class cBaseClass;
class cClassManager;
class cExportKey;
class cExternLink;
class cFile;
class cFncClass;
class cFncHandle;
class cObjRecord;
class cPrjReader;
class cScrClass;
class cScrMemScaner;
class cStaClass;
class cState;
class cStateStack;
class cStrHash;
class cStrTable;
class cVarClass;
struct tSlotRec;
struct tVarHandle;

class cVMachine
{
public:
    // The script system passes 128 and 128: the words of the machine's own state.
    cVMachine(int32_t ownDataWords, int32_t ownCallWords);
    virtual ~cVMachine();
    cVMachine(const cVMachine&) = delete;
    cVMachine& operator=(const cVMachine&) = delete;

    // Forgets the whole image and starts again with class 0, instruction 0 and
    // string 0; a project loaded before can be loaded again.
    virtual void UnloadAll();
    // Compiles a source text held in memory, with the sources it includes,
    // and loads and links it. The compiler overwrites the text's last two
    // bytes with its end marker.
    virtual int ParseBuffer(char* text, int32_t size);
    // Loads from a stream that holds a compiled project or a project source,
    // and links; takes the stream over and closes it. A source compiles only
    // with the compiler SmartLoadPrj (name) made for it.
    virtual int SmartLoadPrj(cFile* stream, uint32_t flags);
    // Loads a project by name: key + ".xsc" first; failing that the compiler
    // is made from "scripts/scripter.exp" and the name itself, then key +
    // ".spj", is opened; a project already loaded is not read again.
    virtual int SmartLoadPrj(const char* name, uint32_t flags);
    // Loads a compiled project from a stream and links it; the stream stays open.
    virtual int DumbLoadPrj(cFile* stream, uint32_t flags, const char* name);
    virtual cClassManager* SetClassManager(cClassManager* manager);
    virtual cClassManager* GetClassManager() const { return m_pClassManager; }
    // Reads a compiled project by name or from a stream, without linking.
    virtual int LoadPrj(const char* name, uint32_t flags);
    virtual int LoadPrj(cFile* stream, uint32_t flags, const char* name);
    // Links the classes from firstClass on and the instructions waiting since
    // the last link against the link records read since then.
    virtual void Relink(int32_t firstClass);
    // Runs the current state from the instruction: 1 when the run is over, 0
    // when a latent native call suspended the running object.
    virtual int ExecuteFrom(int32_t start);
    virtual void DestroyLinkTable();
    // Deletes the image, the states and the state stack.
    virtual void DestroyAll();
    // Builds the project key of a name into key (kKeyBytes) and answers 1 when
    // that project is loaded, 0 when not, -1 when the name is too long for a key.
    virtual int TestForDuplicates(const char* name, char* key, int* spare);

    // Export chunk (class, static-function and static-variable bindings).
    virtual int LoadExp(cPrjReader& chunk);
    virtual int ImportClass(cPrjReader& chunk);
    // Records of the class and global-function chunks.
    virtual int ImportCls(cPrjReader& chunk, cScrClass** out);
    virtual int ImportClsVar(cPrjReader& chunk, cVarClass* variable);
    virtual int ImportClsFnc(cPrjReader& chunk, cFncClass** out, cScrClass* owner);
    virtual int ImportClsSta(cPrjReader& chunk, cStaClass* state, cScrClass* owner);
    virtual int ImportIDTbl(cPrjReader& chunk, cStrTable** table, cStrHash** hash);
    // Chunk readers: 1, or 0 when the chunk is damaged.
    virtual int LoadInfo(cPrjReader& chunk) { return 1; }
    virtual int LoadFileInfo(cPrjReader& chunk);
    virtual int LoadLnk(cPrjReader& chunk);
    virtual int LoadGlFnc(cPrjReader& chunk);
    virtual int LoadCls(cPrjReader& chunk);
    virtual int LoadClsInf(cPrjReader& chunk, const char* fileName);
    virtual int SkipID(cPrjReader& chunk) { return 1; }
    virtual int LoadID(cPrjReader& chunk);
    virtual int LoadStr(cPrjReader& chunk);
    virtual int LoadCod(cPrjReader& chunk);
    virtual int LoadDebugInfo(cPrjReader& chunk);
    // Adds the module bases to the local operands of the module just read.
    virtual int Relocate();

    // Checks the operands, slots and functions appended since the last check:
    // 1, or 0 with a message on the script channel. Link keys that are still
    // unresolved pass; they end the run that reaches them.
    int Verify();
    // Links what the load read from firstClass on and checks it; a project
    // that does not check out is an error of the engine's error scheme.
    void LinkLoaded(int32_t firstClass);

    // The group handlers: each executes the current instruction of its group.
    void SysMain();
    void MatMain();
    void BinMain();
    void AssMain();
    void SltMain();
    void FncMain();

    static constexpr int kKeyBytes = 260;

    // One instruction as the interpreter runs it (FastCode.h).
    struct tFastOp;

    // Execution interface. ExecuteDirect runs script code in a state: with
    // resume 0 the caller has pushed the call record (the frame's position,
    // cState::PositionOf, the managed count, the data-stack top) and the
    // arguments; otherwise a suspended call goes on. ConstructClass runs
    // construction code on whatever the state holds. Both: 1 finished, 0
    // suspended by a latent native call.
    int ExecuteDirect(int32_t code, int32_t frameWords, cState* state, int32_t resume, int32_t unused = 0);
    // A fresh call as its caller's record and ExecuteDirect make it, written
    // here in one step: the record's four words, the arguments, the run. -1,
    // with nothing written, when some check of the two would fail: the caller
    // takes their way then, which reports it.
    int ExecuteFresh(int32_t code, int32_t frameWords, cState* state, const int32_t* args, int32_t count);
    int ConstructClass(int32_t code, cState* state);
    // Calls a global function in the current state with up to 10 argument
    // words: first, then the words from rest. 0 for more than 10 parameters.
    int CallScriptGlobal(int32_t index, int32_t first, const int32_t* rest);
    int Execute(int32_t index, const cScrArgs& args = {});
    // 0 also for a name GetFunctionIndex does not know.
    int Execute(const char* name, const cScrArgs& args = {});
    int32_t* GetReturnValue() { return m_aReturn; }
    int32_t GetReturnType() const { return m_iReturnType; }
    void SetReturnType(int32_t type) { m_iReturnType = type; }
    // Registers a data-stack slot of the current state as an object link.
    void SaveManagedAs(tScrAddr slot);
    // Bounded formatting: at most size bytes, the last one the terminator.
    static int SPrintF(char* buffer, int32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // 1 while some run is in progress (nested runs included).
    bool IsRunning() const { return m_iRunDepth > 0; }

    // Symbol lookup, handles and the debug position. Names compare as the
    // name hash does; a missing name gives -1 or null, nothing is printed.
    int32_t GetClassID(const char* name) const;
    int32_t GetFunctionIndex(const char* name) const;
    // 1 when the class or one of its script bases has that name; when the
    // chain goes on among the exported classes, nativeBase gets the class-map
    // number to continue with, else -1.
    int IsBasedOn(int32_t cls, const char* name, int32_t* nativeBase) const;
    // Owned by the caller.
    cFncHandle* GetFncHandle(int32_t cls, const char* name) const;
    tVarHandle* GetVarHandle(int32_t cls, const char* name) const;
    // The export record of the native function the current instruction calls,
    // of the class whose class-map number it pops; null when there is none.
    cExportKey* GetClassReference();
    // The export record of function number function of the class of a class-map number; null when there is none.
    static cExportKey* ExportFunction(int32_t number, int32_t function);
    int FindDebugInfo();
    void OutPutCurrentDebug();
    int32_t BSearchDebug(const tPrjDebugRec* table, int32_t count) const;
    int32_t GetCurrentLine() const { return m_iCurrentLine; }
    int32_t GetCurrentFile() const { return m_iCurrentFile; }
    const char* GetCurrentFileName() const { return m_pCurrentFileName; }

    // The script trace switch; the game application links "trace_script" to it.
    static int32_t s_iTraceScript;

    // The program image.
    int32_t GetClassCount() const { return static_cast<int32_t>(m_Classes.size()); }
    // The machine-wide version word (ScrVersion.h): what was found in the
    // classes under one value holds while it stays.
    uint64_t GetClassChanges() const { return ScrVersion::Get(); }
    cScrClass* GetClass(int32_t index) const;
    int32_t GetGlobalCount() const { return static_cast<int32_t>(m_Globals.size()); }
    cFncClass* GetGlobal(int32_t index) const;
    int32_t GetInstructionCount() const { return static_cast<int32_t>(m_Code.size()); }
    const tInstruction* GetInstruction(int32_t index) const;
    cStrTable* GetStrings() const { return m_pStrings; }
    cStrHash* GetClassHash() const { return m_pClassHash; }
    cStrHash* GetGlobalHash() const { return m_pGlobalHash; }
    cStrHash* GetLoadedProjects() const { return m_pLoaded; }
    cStrTable* GetIdTable() const { return m_pIDs; }
    cStrTable* GetSourceFiles() const { return m_pSourceFiles; }
    cStrTable* GetScriptFiles() const { return m_pScriptFiles; }
    cStrHash* GetClassFiles() const { return m_pClassFiles; }
    const std::vector<tPrjDebugRec>& GetFileRecords() const { return m_FileRecs; }
    const std::vector<tPrjDebugRec>& GetLineRecords() const { return m_LineRecs; }
    cList<int32_t>* GetPendingLinks() const { return m_pPending; }
    cList<cExternLink*>* GetLinks() const { return m_pLinks; }

    // Execution.
    cState* GetCurrentState() const { return m_pCurrent; }
    void SetCurrentState(cState* state) { m_pCurrent = state; }
    cStateStack* GetStateStack() const { return m_pStateStack; }
    const tInstruction& GetCurrentInstruction() const { return m_Instr; }
    // 1 when the last run that ended was ended by FailRun.
    int GetRunFailed() const { return m_bLastRunFailed; }
    // 1 while the run in progress is ending through FailRun.
    bool IsFailing() const { return m_iRunDepth > 0 && m_iFailedRun == m_iRunDepth; }
    // Releases the managed records of the state from index from on (all of
    // them for a negative from) and shortens its list to from records.
    void ReleaseScope(int32_t from, cState* state);
    // The text SYS_PUSHSTR pushes for a string constant: a copy in script
    // memory, made on first use and owned by the machine; 0 for an index
    // outside the table. Scripts read constants and never change or free them.
    tScrAddr StringConstant(int32_t index);
    // 1 when the address lies inside one of those texts.
    bool IsStringConstant(tScrAddr address) const;

protected:
    // The typed instruction families live in their own files and reach the
    // machine through cVMachineOps (VMachineOps.h).
    friend class cVMachineOps;
    template <void (*kHandler)(cVMachine&)>
    void RunOp() { kHandler(*this); }

    using tOpHandler = void (cVMachine::*)();
    struct tDispatch
    {
        std::array<std::array<tOpHandler, 256>, 6> m_aGroups;   // groups 0 to 5
        std::array<tOpHandler, 256> m_aLinked;                  // operands the linker fills
    };
    static const tDispatch& Dispatch();
    static tDispatch BuildDispatch();

    // The decoded code the interpreter runs, rebuilt on the next run after
    // the code array or its operands change.
    std::vector<tFastOp> m_Fast;
    bool m_bFastStale = true;
    // What a call site found last, by instruction beside m_Fast, valid while
    // the version word is the one it was found under: a static call its
    // record; a native call on the current object its record, by the
    // class-map number it was called for; a virtual call the slot records of
    // the last two tables it went through, by the object's table word (the
    // objects of a base class's two kinds taking turns).
    struct tCallSite
    {
        uint64_t m_uVersion = 0;
        uint32_t m_uKey = 0;
        uint32_t m_uOtherKey = 0;
        union
        {
            const cExportKey* m_pExport = nullptr;   // the native and static calls'
            const tSlotRec* m_pSlot;                  // the virtual calls'
        };
        const tSlotRec* m_pOtherSlot = nullptr;
    };
    std::vector<tCallSite> m_Sites;
    const cExportKey* SiteStatic(tCallSite& site, int32_t number) const;
    const tSlotRec* SiteSlot(tCallSite& site, tScrAddr table, int32_t slot);
    [[gnu::noinline]] const tSlotRec* SiteSlotMissed(tCallSite& site, tScrAddr table, int32_t slot);
    const tFastOp* FastCode();
    void BuildFastCode();
    // Called once the decoded code is built, before any run takes it: every
    // entry into the loop, the call made in one step too, runs what it leaves.
    virtual void Decoded() {}
    // The end of a direct run: the states, program counters and the call
    // record as ExecuteDirect leaves them, given what they were at its start.
    struct tDirectStart
    {
        cState* m_pCaller;
        int32_t m_iCallerPC;
        int32_t m_iStatePC;
        tScrAddr m_uStateThis;
        int32_t m_iCallTop;
        int32_t m_iDepth;
    };
    int EndDirect(const tDirectStart& start, int32_t code, cState* state, int32_t resume, int result);
    // ExecuteFrom's run, inline where it is called without the virtual call.
    int RunFrom(int32_t start);
    // Runs the current state from pc until the run ends: 1 when a latent
    // native call suspended the running object.
    int Interpret(int32_t pc);

    // Ends the run in progress with one message on the script channel: the
    // loop stops after the current instruction, the state stack goes back to
    // its depth at the start of the run, and the state that was current then
    // becomes current again, idle. Handlers return at once after calling it.
    void FailRun(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The one way handlers move the program counter: the next instruction is
    // the target. A target outside the code (a slot whose function was never
    // linked) fails the run, naming the symbol.
    bool JumpTo(int32_t address, const char* symbol);
    // The name a still unresolved link key of the current instruction stands for.
    const char* UnlinkedName(int32_t instruction) const;

    // Instruction families bind their handlers in BuildDispatch, one call each.
    static void BindControlFlow(tDispatch& dispatch);
    static void BindObjectOps(tDispatch& dispatch);
    static void BindNativeCalls(tDispatch& dispatch);

    // Checked access for the handlers: a stack, frame or object word that the
    // generated code never reaches ends the run through FailRun (false)
    // instead of touching what lies beyond.
    bool PopData(cState* state, int32_t& word)
    {
        return Pop(state ? state->m_pData : nullptr, word, "data stack underflow");
    }
    bool PushData(cState* state, int32_t word)
    {
        return Push(state ? state->m_pData : nullptr, word, "data stack overflow");
    }
    bool PopCall(cState* state, int32_t& word)
    {
        return Pop(state ? state->m_pCalls : nullptr, word, "call stack underflow");
    }
    bool PushCall(cState* state, int32_t word)
    {
        return Push(state ? state->m_pCalls : nullptr, word, "call stack overflow");
    }
    bool PopData(int32_t& word) { return PopData(m_pCurrent, word); }
    bool PushData(int32_t word) { return PushData(m_pCurrent, word); }
    bool PopCall(int32_t& word) { return PopCall(m_pCurrent, word); }
    bool PushCall(int32_t word) { return PushCall(m_pCurrent, word); }
    bool DropCall(int32_t words);
    bool Pop(cVMStack* stack, int32_t& word, const char* underflow)
    {
        if (!stack || stack->GetTop() < 0) [[unlikely]] {
            word = 0;
            return StackFault(underflow);
        }
        word = stack->Pop();
        return true;
    }
    bool Push(cVMStack* stack, int32_t word, const char* overflow)
    {
        if (!stack || stack->GetTop() + 1 >= stack->GetCapacity()) [[unlikely]]
            return StackFault(overflow);
        stack->Push(word);
        return true;
    }
    // Ends the run: "Script <what> at IP: <ip>".
    bool StackFault(const char* what);
    // Frame and object pointers travel on a call stack as positions in the
    // state that owns it (cState::PositionOf); a word that names no position
    // ends the run.
    bool PushPointer(cState* state, tScrAddr pointer) { return PushCall(state, state->PositionOf(pointer)); }
    bool PopPointer(cState* state, tScrAddr& pointer);
    // Fails the run for a call-stack word that names no place; false.
    bool PlaceLost(int32_t word);
    bool SetDataTop(cState* state, int32_t index);
    // Word index of the current frame: its address inside the data stack.
    bool FrameWord(int32_t index, tScrAddr& address);
    // Word index of the current object: its address inside the script memory.
    bool ObjectWord(int32_t index, tScrAddr& address);
    bool LoadWord(tScrAddr address, int32_t& word);
    bool StoreWord(tScrAddr address, int32_t word);
    // The next instruction is the one after the return address.
    bool ReturnTo(int32_t address);
    // Whether a return may go to the address: a call instruction, the one
    // after a pushed return, the prologue's two returns or the code's end.
    bool IsReturnSite(int32_t address) const;
    // The slot record of a function table, by its slot count; null (and the
    // run failed) for a slot outside it or a word that is no function table.
    const tSlotRec* TableSlot(tScrAddr table, int32_t slot);
    // The same, without ending the run.
    const tSlotRec* FindTableSlot(tScrAddr table, int32_t slot);
    const tSlotRec* ClassSlot(int32_t cls, int32_t slot);
    // Lays out a frame of words above height b and pushes b and the return address.
    bool EnterFrame(cState* state, int32_t b, int32_t frameWords, int32_t returnAddress);
    // The native object at a script word: a live object, or null.
    static cBaseClass* NativeAt(int32_t word);
    cObjRecord* RecordAt(int32_t id) const;

    // Control flow, frames and script calls.
    void OpPushWord(); void OpPopWord(); void OpJump(); void OpJumpZero(); void OpJumpNotZero(); void OpBreak();
    void OpPushRet(); void OpRetSub(); void OpEnter(); void OpLeave(); void OpBlock(); void OpUnblock();
    void OpPushFP(); void OpPopFP(); void OpFrame(); void OpPushThis(); void OpPopThis(); void OpThisLoc();
    void OpThisMem(); void OpThisPtr(); void OpD2C(); void OpC2D(); void OpCPop(); void OpCall(); void OpCallV();
    void OpCallCtor(); void OpRet(); void OpRetV(); void OpCallObj(); void OpRetObj(); void OpStateRet();
    void OpStateEnd();
    // Objects, strings, references, output and class states.
    void OpCtor(); void OpNewNative(); void OpNewObject(); void OpNewNativeObject(); void OpNullRef();
    void OpClearRef(); void OpGetIdx(); void OpSetIdx(); void OpSetTarget(); void OpInitStr(); void OpInitStrArray();
    void OpPushStr(); void OpTrace(); void OpSprintf(); void OpF2D(); void OpSetState();
    bool VariableWord(int32_t index, tScrAddr& address);
    bool SetReference(int32_t s, tScrAddr target, int32_t id);
    bool InitString(tScrAddr address);
    bool PopFormatWords(int32_t count, std::vector<int32_t>& words);
    // Native and static calls.
    void OpNativeCall(); void OpStaticCall();
    // The bound record of a compiled static-function number, or null.
    const cExportKey* StaticRecord(int32_t number) const;
    // The argument buffer of a call instruction's path (integer or float).
    int32_t* StaticArgs(uint8_t opcode);
    // Calls the static function with the collected arguments and pushes its result.
    void CallStatic(const cExportKey* record, const int32_t* buffer);
    // Pops count argument words into the integer or float buffer.
    bool CollectArgs(int32_t count, int32_t* buffer);
    // Calls the export record's function on the object with the words of the
    // buffer and pushes its result.
    void FunctionCall(const cExportKey* record, cBaseClass* object);
    void FunctionCallF(const cExportKey* record, cBaseClass* object);
    void CallNative(const cExportKey* record, cBaseClass* object, const int32_t* buffer);
    // The call itself, for a record known to take the object (inline in
    // VMachineNative.cpp, for the native call on the current object).
    void CallTaken(const cExportKey* record, cBaseClass* object, const int32_t* buffer, int32_t words);
    // Whether the record has a function that takes the object.
    static bool NativeTakes(const cExportKey* record, const cBaseClass* object);
    // The decoded loop's native call on the current object, its arguments on
    // the stack of the current state and the instruction in m_Instr: false,
    // with nothing changed, where the instruction's handler is to make it.
    bool NativeThis(int32_t function, tCallSite& site);
    // Inline: the decoded loop's static calls push every result through it.
    void PushResult(int32_t type, uint32_t result)
    {
        if (type == ScrType::tVoid)
            return;
        if (type == ScrType::tString && result) [[unlikely]]
            ManageTextResult(result);
        m_aReturn[0] = static_cast<int32_t>(result);
        PushData(static_cast<int32_t>(result));
    }
    // A text result is a fresh copy (ScrNative.h): the scope that receives it frees it.
    void ManageTextResult(uint32_t result);
    // Puts a state whose run failed back where it stood before the call record.
    void UnwindCall(cState* state, int32_t callTop);
    // The state stack back to a depth: the state at that depth becomes current.
    void PopStatesTo(int32_t depth);
    void ReleaseRunCaches();
    // FindTableSlot through the records the decoded calls found last.
    const tSlotRec* SeenTableSlot(tScrAddr table, int32_t slot);

    // Operations of the dispatch table for numbers that are not operations.
    void NoOperation() {}
    void Unimplemented();
    void Unbuilt();
    void LinkedOperand();
    // Group 6: the native call of the current instruction; 1 when it suspended
    // the running object.
    int NativeCall();

    // Program image.
    std::vector<cScrClass*> m_Classes;
    std::vector<cFncClass*> m_Globals;
    std::vector<tInstruction> m_Code;
    cStrTable* m_pStrings = nullptr;
    cStrHash* m_pClassHash = nullptr;
    cStrHash* m_pGlobalHash = nullptr;
    cStrHash* m_pLoaded = nullptr;          // project keys already loaded
    cStrHash* m_pClassFiles = nullptr;      // class name to script-file index
    cStrTable* m_pScriptFiles = nullptr;
    cStrTable* m_pSourceFiles = nullptr;
    cStrTable* m_pIDs = nullptr;            // names the modules include; kept, not consulted
    int32_t m_iFileBase = 0;
    std::vector<tPrjDebugRec> m_FileRecs;
    std::vector<tPrjDebugRec> m_LineRecs;

    // Bases of the module being read.
    int32_t m_iStringBase = 0;
    int32_t m_iCodeBase = 0;
    int32_t m_iClassBase = 0;

    // Linking: instructions waiting for a symbol, and the link records read
    // since the last link. Only entries from m_iLinkedPending on are linked
    // again, so a later project's key never binds an older instruction.
    cList<int32_t>* m_pPending = nullptr;
    cList<cExternLink*>* m_pLinks = nullptr;
    int32_t m_iLinkedPending = 0;
    std::unordered_map<int32_t, std::string> m_Unlinked;   // instruction to the symbol it waits for

    // What Verify has checked already.
    int32_t m_iVerifiedCode = 0;
    int32_t m_iVerifiedClass = 0;
    int32_t m_iVerifiedGlobal = 0;

    // Machine state of the interpreter.
    cClassManager* m_pClassManager = nullptr;
    int32_t m_aIntArgs[10] = {};
    int32_t m_aFloatArgs[10] = {};
    int32_t m_aReturn[3] = {};
    int32_t m_iReturnType = 0;
    int32_t m_bStop = 0;
    int32_t m_iResume = 0;
    float m_fTolerance = 0.0001f;
    tManagedRec m_ScopeScratch = {};
    tInstruction m_Instr = {};
    bool m_bDivideReported = false;         // an integer division without a result was logged
    std::vector<tScrAddr> m_StringConsts;   // texts of the string constants, by index; 0 until used
    cState* m_pCurrent = nullptr;
    cStateStack* m_pStateStack = nullptr;
    int32_t m_iOwnDataWords = 0;
    int32_t m_iOwnCallWords = 0;

    const tDispatch* m_pDispatch = nullptr;

    // The last latent native call: the record it suspended and its object.
    cObjRecord* m_pLatentRecord = nullptr;
    cBaseClass* m_pNativeObject = nullptr;
    // The position FindDebugInfo found.
    int32_t m_iCurrentLine = 0;
    int32_t m_iCurrentFile = -1;
    const char* m_pCurrentFileName = nullptr;
    // Function tables by address, with their slot counts, for the calls
    // through an object's table word; built for the classes loaded so far.
    std::unordered_map<tScrAddr, int32_t> m_SlotCounts;
    int32_t m_iSlotCountsFor = -1;
    // The two tables FindTableSlot found last, the latest first, with their
    // slot counts (-1: no table): calls over objects of two classes take turns.
    struct tTableSeen
    {
        tScrAddr m_uTable = 0;
        int32_t m_iSlotCount = -1;
    };
    std::array<tTableSeen, 2> m_aLastTables{};
    // The slot records the decoded calls found last, by table and slot, kept
    // while FindTableSlot's tables stay those of the classes loaded: calls over
    // the objects of a few classes find theirs again, run after run.
    struct tSlotSeen
    {
        tScrAddr m_uTable = 0;
        int32_t m_iSlot = 0;
        const tSlotRec* m_pRecord = nullptr;
    };
    std::array<tSlotSeen, 4> m_aSlotSeen{};
    uint32_t m_uSlotSeenNext = 0;


    // Runs in progress (nested runs count up) and the one FailRun ended.
    int32_t m_iRunDepth = 0;
    int32_t m_iFailedRun = 0;
    int32_t m_bLastRunFailed = 0;

private:
    // Set while the export chunk being read binds the import maps; clear while
    // it is only compared with them.
    bool m_bBindExports = false;
    // The record counts the export chunk being read announces: classes,
    // static functions, static variables.
    int32_t m_aExportCounts[3] = {};

    // Exists only while a project source or a text is compiled and loaded.
    cScrMemScaner* m_pCompiler = nullptr;

    void CreateOwnState();
    // Makes the compiler, if there is none, and gives it the class export file.
    void CreateCompiler();
    void DeleteCompiler();
    // Compiles the project source with the compiler and reads each module's
    // image; takes the stream over and closes it; raises when either fails.
    void LoadSource(cFile* project, uint32_t flags);
    // Reads the image of every module the compiler made, in module order.
    int LoadCompiledModules(uint32_t flags);
    // The chunk loop of LoadPrj, without the name's bookkeeping.
    int ReadChunks(cFile* stream, uint32_t flags);
    // Where the chunk loop found no further header, after so many whole
    // modules and chunks of the next: 1 for a whole project, else 0 with the damage logged.
    static int EndOfChunks(const cPrjReader& file, int32_t modules, int32_t chunks);
    int RunChunkReader(int type, cPrjReader& chunk);
    void AddLoadedKey(const char* key);
    bool IsLoaded(const char* key) const;
    // Before a load under that name (none: a load without the name's bookkeeping), with
    // the name's key in key: -1 to read the project, else the load's answer, 1 for a
    // name loaded already and 0 for one too long for a key.
    int AnswerBeforeLoad(const char* name, char* key);
    // The class and global-function indices a link name stands for, or -1.
    int32_t FindClassSymbol(const char* name) const;
    int32_t FindGlobalSymbol(const char* name) const;
    // One pass of slot inheritance for a link record; counts the slots it
    // resolved and those whose source was still unresolved.
    void InheritSlots(int32_t firstClass, const cExternLink& link, int32_t from, int32_t& resolved, int32_t& waiting);
    void LinkOverrides(int32_t firstClass);
    void ReportUnresolvedSlots(int32_t firstClass);
    void RecordUnlinked();
    struct tVerifyLimits
    {
        int32_t m_iSlots = 0;
        int32_t m_iStates = 0;
        int32_t m_iNativeFncs = 0;
    };
    bool VerifyInstruction(int32_t index, const tVerifyLimits& limits);
    bool VerifySlots(const cScrClass& cls, const char* owner, uint32_t table, int32_t count, bool base);
    void EndFailedRun(int32_t depth, cState* entryState);
};
