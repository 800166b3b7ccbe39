// Five small programs in the engine's script language, and a frame of a
// hundred objects' updates, compiled by its compiler and run by the machine
// through the class manager, against the same programs in Lua 5.1 through its
// C interface. Both sides are checked for the same result.
// Built with TOLVAR_BENCH_LUAJIT the peers are LuaJIT, with its compiler on and off.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchDir.h"
#include "Peers.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "support/Files.h"
#include "support/script/ProbeClass.h"

namespace {

constexpr int32_t kSumTo = 10000000;
constexpr int32_t kFloatSteps = 1000000;
constexpr int32_t kAppends = 20000;
constexpr int32_t kCalls = 1000000;

int32_t BenchAdd(int32_t a, int32_t b)
{
    return a + b;
}

// The native class the script programs derive from: they hand their result
// back through Record or RecordFloat.
class cBenchProbe : public cBaseClass
{
public:
    void Record(int32_t value) { m_iResult = value; }
    void RecordFloat(float value) { m_fResult = value; }
    cExportInf* ScrExport() override
    {
        using namespace ScrType;
        cExportInf* table = cExportInf::GetExportInf();
        table->m_iSize = static_cast<int32_t>(sizeof(cBenchProbe));
        table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(11));
        std::memcpy(table->m_pParentName, "cBaseClass", 11);
        s_ExportFunction(table, ScrNative<&cBenchProbe::Record>(), cExportKey::ExportFnc("Record", 0, tVoid, -1, tInt, -1));
        s_ExportFunction(table, ScrNative<&cBenchProbe::RecordFloat>(),
                         cExportKey::ExportFnc("RecordFloat", 0, tVoid, -1, tFloat, -1));
        s_ExportStaticFunction(ScrNative<&BenchAdd>(), cExportKey::ExportFnc("BenchAdd", 0, tInt, -1, tInt, tInt, -1), 0);
        return table;
    }

    int32_t m_iResult = 0;
    float m_fResult = 0;
};

cBaseClass* CreateBenchProbe()
{
    return new cBenchProbe;
}

// Our ints are 32 bits: the sum wraps, and both sides are compared on its low word.
const char* const kScript = R"(class IntLoop extends cBenchProbe
{
    void Update(float dt)
    {
        int i;
        int sum;
        sum = 0;
        for (i = 1; i <= 10000000; i++)
            sum += i;
        Record(sum);
    }
}

class FloatLoop extends cBenchProbe
{
    void Update(float dt)
    {
        int i;
        float f;
        float acc;
        f = 0.0;
        acc = 0.0;
        for (i = 0; i < 1000000; i++)
        {
            f += 1.0;
            acc += sqrt(f) * sin(f * 0.001) * 0.001;
        }
        RecordFloat(acc);
    }
}

class StringBuild extends cBenchProbe
{
    void Update(float dt)
    {
        int i;
        string s;
        s = "";
        for (i = 0; i < 20000; i++)
            s += "ab";
        Record(len(s));
    }
}

class VirtualBase extends cBenchProbe
{
    int Step(int x)
    {
        return x;
    }
    void Update(float dt)
    {
        int i;
        int s;
        s = 0;
        for (i = 0; i < 1000000; i++)
            s = Step(s);
        Record(s);
    }
}

class VirtualDerived extends VirtualBase
{
    int Step(int x)
    {
        return x + 1;
    }
}

// A game script's frame: objects of two classes, each update reading its
// fields, branching on its state and calling a virtual and a native method.
class FrameBase extends cBenchProbe
{
    int mode;
    int x;
    int speed;
    int energy;
    int ready;
    int Think(int t)
    {
        return t;
    }
    void Update(float dt)
    {
        int t;
        if (ready != 1)
        {
            ready = 1;
            mode = 0;
            x = 0;
            speed = 0;
            energy = 0;
        }
        t = x + speed;
        if (mode == 0)
        {
            t = Think(t);
            mode = 1;
        }
        else
        {
            t = t - energy;
            mode = 0;
        }
        energy = energy + 1;
        x = t;
        Record(t);
    }
}

class FrameA extends FrameBase
{
    int Think(int t)
    {
        return t + 1;
    }
}

class FrameB extends FrameBase
{
    int Think(int t)
    {
        return t + 2;
    }
}

class NativeCalls extends cBenchProbe
{
    void Update(float dt)
    {
        int i;
        int s;
        s = 0;
        for (i = 0; i < 1000000; i++)
            s = BenchAdd(s, 1);
        Record(s);
    }
}
)";

// The same programs; library functions are taken into locals first, as Lua
// written for speed does.
const char* const kLua = R"(
function IntLoop()
    local sum = 0
    for i = 1, 10000000 do
        sum = sum + i
    end
    return sum
end

function FloatLoop()
    local sqrt, sin = math.sqrt, math.sin
    local f, acc = 0.0, 0.0
    for i = 1, 1000000 do
        f = f + 1.0
        acc = acc + sqrt(f) * sin(f * 0.001) * 0.001
    end
    return acc
end

function StringBuild()
    local s = ""
    for i = 1, 20000 do
        s = s .. "ab"
    end
    return #s
end

local Base = {}
Base.__index = Base
function Base:Step(x) return x end
function Base:Run()
    local s = 0
    for i = 1, 1000000 do
        s = self:Step(s)
    end
    return s
end
local Derived = setmetatable({}, Base)
Derived.__index = Derived
function Derived:Step(x) return x + 1 end
local object = setmetatable({}, Derived)
function VirtualCall() return object:Run() end

local Mover = {}
Mover.__index = Mover
function Mover:Think(t) return t end
function Mover:Update()
    if self.ready ~= 1 then
        self.ready = 1
        self.mode = 0
        self.x = 0
        self.speed = 0
        self.energy = 0
    end
    local t = self.x + self.speed
    if self.mode == 0 then
        t = self:Think(t)
        self.mode = 1
    else
        t = t - self.energy
        self.mode = 0
    end
    self.energy = self.energy + 1
    self.x = t
    self:Record(t)
end
Mover.Record = Record
local MoverA = setmetatable({}, Mover)
MoverA.__index = MoverA
function MoverA:Think(t) return t + 1 end
local MoverB = setmetatable({}, Mover)
MoverB.__index = MoverB
function MoverB:Think(t) return t + 2 end
local movers = {}
for i = 1, 100 do
    movers[i] = setmetatable({ ready = 0, mode = 0, x = 0, speed = 0, energy = 0 }, i % 2 == 1 and MoverA or MoverB)
end
function GameFrame()
    for i = 1, 100 do
        movers[i]:Update()
    end
    return 0
end

function NativeCalls()
    local add = BenchAdd
    local s = 0
    for i = 1, 1000000 do
        s = add(s, 1)
    end
    return s
end
)";

int LuaBenchAdd(lua_State* L)
{
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}

// The frame's native method: the values recorded, summed, as ours are read
// back from the objects.
double g_dLuaRecorded = 0;
int LuaRecord(lua_State* L)
{
    g_dLuaRecorded += lua_tonumber(L, 2);
    return 0;
}

constexpr int kFrameObjects = 100;
// The first frame: half the objects think + 1, half + 2, from fields of 0.
constexpr double kFirstFrameSum = kFrameObjects / 2 * 1 + kFrameObjects / 2 * 2;

// The expected results, worked out in C++.
uint32_t ExpectedSum()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(kSumTo) * (kSumTo + 1) / 2);
}
double ExpectedFloat()
{
    double acc = 0;
    for (int i = 1; i <= kFloatSteps; i++)
        acc += std::sqrt(double(i)) * std::sin(i * 0.001) * 0.001;
    return acc;
}

// The Lua implementations measured, each with the code that sets its state up.
// Each peer with the ratio ours is to reach against it; 0 for one only measured.
struct tPeer
{
    const char* m_pName;
    const char* m_pSetUp;
    double m_dGoal;
};
#ifdef TOLVAR_BENCH_LUAJIT
constexpr tPeer kPeers[] = { { "LuaJIT", "jit.on()", 0 }, { "LuaJIT-interp", "jit.off()", 1.0 } };
#else
constexpr tPeer kPeers[] = { { "Lua", "", 1.5 } };
#endif
constexpr int kPeerCount = static_cast<int>(std::size(kPeers));

// The machine with the programs loaded, one object per program, and a Lua
// state per peer with the same programs.
class cScriptBench
{
public:
    static cScriptBench& Get()
    {
        static cScriptBench bench;
        return bench;
    }

    std::string m_Error;

    // Runs the object's whole program once, through its update.
    cBenchProbe* Run(int32_t id)
    {
        m_pManager->UpdateOne(id, 0.0f);
        if (m_pVm->GetRunFailed())
            return nullptr;
        return dynamic_cast<cBenchProbe*>(m_pManager->FindObject(id));
    }
    // One frame: every frame object's update; false when one failed.
    bool RunFrame()
    {
        for (int32_t id : m_FrameObjects) {
            m_pManager->UpdateOne(id, 0.0f);
            if (m_pVm->GetRunFailed())
                return false;
        }
        return true;
    }
    // The same frame, with the sum of what the objects recorded, read back from each.
    bool RunFrame(double& recorded)
    {
        recorded = 0;
        for (int32_t id : m_FrameObjects) {
            cBenchProbe* probe = Run(id);
            if (!probe)
                return false;
            recorded += probe->m_iResult;
        }
        return true;
    }
    int32_t Object(const char* name) const
    {
        for (const auto& [n, id] : m_Objects)
            if (n == name)
                return id;
        return -1;
    }
    // Calls the global Lua function in one of the peer states; its number result.
    bool RunLua(int peer, const char* name, double& result)
    {
        lua_State* lua = m_aLua[peer];
        lua_getglobal(lua, name);
        if (lua_pcall(lua, 0, 1, 0) != 0) {
            m_Error = lua_tostring(lua, -1);
            lua_pop(lua, 1);
            return false;
        }
        result = lua_tonumber(lua, -1);
        lua_pop(lua, 1);
        return true;
    }

    // A full collection of the peer's state: a repetition starts without the garbage of the
    // programs that ran before it (the appends leave megabytes).
    void Collect(int peer) { lua_gc(m_aLua[peer], LUA_GCCOLLECT, 0); }

private:
    cScriptBench()
    {
        // The machine's and the file layer's notes go to standard error, away from the report.
        for (int channel : { CH_APP, CH_PAK, CH_SCRIPT }) {
            cDebugSystem::AddChannel(channel, channel == CH_APP ? "APP" : channel == CH_PAK ? "PAK" : "SCRIPT");
            cDebugSystem::OpenChannel(channel, OUT_DEBUGGER);
        }
        // The class export file the compiler reads, written as the program writes it on "-exp".
        m_Classes.AddClass("cBenchProbe", static_cast<int32_t>(sizeof(cBenchProbe)), &CreateBenchProbe);
        test::ExportClassesInto(m_Home.Path());
        test::WriteFile(m_Home / "bench.scr", kScript);
        test::WriteFile(m_Home / "bench.spj", "bench.scr\n");

        m_pVm = std::make_unique<cVMachine>(128, 128);
        m_pManager = std::make_unique<cClassManager>();
        m_pVm->SetClassManager(m_pManager.get());
        m_pManager->SetVM(m_pVm.get());
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        const int loaded = m_pVm->SmartLoadPrj("bench.spj", kPrjGameFlags);
        delete g_pFileManager;
        g_pFileManager = nullptr;
        if (loaded != 1) {
            m_Error = "the script programs did not compile and load";
            return;
        }
        for (const char* name : { "IntLoop", "FloatLoop", "StringBuild", "VirtualDerived", "NativeCalls" }) {
            const int32_t id = m_pManager->CreateInstance(name, 1);
            if (id < 0) {
                m_Error = std::string("no object of ") + name;
                return;
            }
            m_Objects.emplace_back(name, id);
        }
        for (int i = 0; i < kFrameObjects; i++) {
            const int32_t id = m_pManager->CreateInstance(i % 2 == 0 ? "FrameA" : "FrameB", 1);
            if (id < 0) {
                m_Error = "no frame object";
                return;
            }
            m_FrameObjects.push_back(id);
        }

        for (int peer = 0; peer < kPeerCount; peer++) {
            lua_State* lua = m_aLua[peer] = luaL_newstate();
            luaL_openlibs(lua);
            lua_register(lua, "BenchAdd", &LuaBenchAdd);
            lua_register(lua, "Record", &LuaRecord);
            if (luaL_dostring(lua, kPeers[peer].m_pSetUp) != 0 || luaL_dostring(lua, kLua) != 0) {
                m_Error = lua_tostring(lua, -1);
                lua_pop(lua, 1);
            }
        }
    }

    ~cScriptBench()
    {
        for (lua_State* lua : m_aLua)
            if (lua)
                lua_close(lua);
    }

    test::cScriptClassesAside m_Classes;
    bench::cBenchDir m_Home;  // removed also when a signal ends the run
    std::unique_ptr<cVMachine> m_pVm;
    std::unique_ptr<cClassManager> m_pManager;
    std::vector<std::pair<std::string, int32_t>> m_Objects;
    std::vector<int32_t> m_FrameObjects;
    lua_State* m_aLua[kPeerCount] = {};
};

// Our int result and Lua's number agree with the expected value.
bool SameInt(int32_t ours, double lua, uint32_t expected)
{
    return static_cast<uint32_t>(ours) == expected &&
           static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(lua))) == expected;
}
// Our floats are single precision, Lua's numbers double: the sums agree to
// what a million single-precision additions keep.
bool SameFloat(double value, double expected)
{
    return std::fabs(value - expected) <= 1e-3 * std::fmax(1.0, std::fabs(expected));
}

struct tProgram
{
    const char* m_pGroup;
    const char* m_pScriptObject;
    const char* m_pLuaFunction;
    bool m_bFloat;
    double m_dExpected;
};

bool CheckOurs(const tProgram& program, cBenchProbe* probe, std::string& why)
{
    if (!probe) {
        why = "the script program failed to run";
        return false;
    }
    const bool same = program.m_bFloat
                          ? SameFloat(probe->m_fResult, program.m_dExpected)
                          : static_cast<uint32_t>(probe->m_iResult) == static_cast<uint32_t>(program.m_dExpected);
    if (!same)
        why = "the script program's result is " +
              (program.m_bFloat ? std::to_string(probe->m_fResult) : std::to_string(probe->m_iResult)) + ", not " +
              std::to_string(program.m_dExpected);
    return same;
}

bool CheckLua(const tProgram& program, double result, std::string& why)
{
    const bool same = program.m_bFloat ? SameFloat(result, program.m_dExpected)
                                       : SameInt(static_cast<int32_t>(static_cast<uint32_t>(program.m_dExpected)), result,
                                                 static_cast<uint32_t>(program.m_dExpected));
    if (!same)
        why = "the Lua program's result is " + std::to_string(result) + ", not " + std::to_string(program.m_dExpected);
    return same;
}

// What each side's check found, made once for all rows (below); empty when the results agree.
struct tChecked
{
    std::string m_Ours;
    std::string m_aLua[kPeerCount];
};

void MeasureOurs(benchmark::State& state, const tProgram& program, const tChecked& checked)
{
    cScriptBench& bench = cScriptBench::Get();
    if (!checked.m_Ours.empty()) {
        state.SkipWithError(checked.m_Ours.c_str());
        return;
    }
    const int32_t id = bench.Object(program.m_pScriptObject);
    for (auto _ : state)
        if (!bench.Run(id)) {
            state.SkipWithError("the script program failed to run");
            return;
        }
}

void MeasureLua(benchmark::State& state, const tProgram& program, int peer, const tChecked& checked)
{
    cScriptBench& bench = cScriptBench::Get();
    if (!checked.m_aLua[peer].empty()) {
        state.SkipWithError(checked.m_aLua[peer].c_str());
        return;
    }
    double result = 0;
    bench.Collect(peer);
    for (auto _ : state)
        if (!bench.RunLua(peer, program.m_pLuaFunction, result)) {
            state.SkipWithError(bench.m_Error.c_str());
            return;
        }
}

// Both sides of a program run once and are checked.
tChecked CheckProgram(const tProgram& program)
{
    cScriptBench& bench = cScriptBench::Get();
    tChecked checked;
    checked.m_Ours = bench.m_Error;
    const int32_t id = bench.Object(program.m_pScriptObject);
    if (checked.m_Ours.empty() && id < 0)
        checked.m_Ours = "no script object";
    if (checked.m_Ours.empty())
        CheckOurs(program, bench.Run(id), checked.m_Ours);
    for (int peer = 0; peer < kPeerCount; peer++) {
        std::string& why = checked.m_aLua[peer] = bench.m_Error;
        double result = 0;
        if (why.empty() && !bench.RunLua(peer, program.m_pLuaFunction, result))
            why = bench.m_Error;
        if (why.empty())
            CheckLua(program, result, why);
    }
    return checked;
}

// The frame of the objects' updates. Each side's first frame, from fields of
// 0, is checked once: the objects change with every frame after it.
bool CheckFrame(double recorded, const char* side, std::string& why)
{
    if (why.empty() && recorded != kFirstFrameSum)
        why = std::string(side) + " recorded " + std::to_string(recorded) + ", not " + std::to_string(kFirstFrameSum);
    return why.empty();
}

// Each side's first frame, from fields of 0.
tChecked CheckFrames()
{
    cScriptBench& bench = cScriptBench::Get();
    tChecked checked;
    checked.m_Ours = bench.m_Error;
    double recorded = 0;
    if (checked.m_Ours.empty() && !bench.RunFrame(recorded))
        checked.m_Ours = "a frame object's update failed";
    CheckFrame(recorded, "the frame objects", checked.m_Ours);
    for (int peer = 0; peer < kPeerCount; peer++) {
        std::string& why = checked.m_aLua[peer] = bench.m_Error;
        double result = 0;
        g_dLuaRecorded = 0;
        if (why.empty() && !bench.RunLua(peer, "GameFrame", result))
            why = bench.m_Error;
        CheckFrame(g_dLuaRecorded, "the Lua frame", why);
    }
    return checked;
}

void MeasureFrameOurs(benchmark::State& state, const tChecked& checked)
{
    cScriptBench& bench = cScriptBench::Get();
    if (!checked.m_Ours.empty()) {
        state.SkipWithError(checked.m_Ours.c_str());
        return;
    }
    for (auto _ : state)
        if (!bench.RunFrame()) {
            state.SkipWithError("a frame object's update failed");
            return;
        }
}

void MeasureFrameLua(benchmark::State& state, int peer, const tChecked& checked)
{
    cScriptBench& bench = cScriptBench::Get();
    if (!checked.m_aLua[peer].empty()) {
        state.SkipWithError(checked.m_aLua[peer].c_str());
        return;
    }
    double result = 0;
    bench.Collect(peer);
    for (auto _ : state)
        if (!bench.RunLua(peer, "GameFrame", result)) {
            state.SkipWithError(bench.m_Error.c_str());
            return;
        }
}

// The machine, the peers' states and everything their first runs make are
// built here, while the executable starts, whatever rows it runs: built at a
// row's first repetition they landed in a heap shaped by the benchmarks run
// before it, and the peer's time moved with that from one process to the next.
const bool s_bRegistered = [] {
    static const tProgram programs[] = {
        { "ScriptVsLua/IntLoop", "IntLoop", "IntLoop", false, double(ExpectedSum()) },
        { "ScriptVsLua/FloatSqrtSin", "FloatLoop", "FloatLoop", true, ExpectedFloat() },
        { "ScriptVsLua/StringAppend", "StringBuild", "StringBuild", false, double(2 * kAppends) },
        { "ScriptVsLua/VirtualCall", "VirtualDerived", "VirtualCall", false, double(kCalls) },
        { "ScriptVsLua/NativeCall", "NativeCalls", "NativeCalls", false, double(kCalls) },
    };
    static std::vector<tChecked> s_Checked;
    for (const tProgram& program : programs)
        s_Checked.push_back(CheckProgram(program));
    static const tChecked s_Frames = CheckFrames();
    bool registered = true;
    for (size_t i = 0; i < std::size(programs); i++) {
        const tProgram* p = &programs[i];
        const tChecked* checked = &s_Checked[i];
        benchmark::RegisterBenchmark((std::string(p->m_pGroup) + "/Script").c_str(),
                                     [p, checked](benchmark::State& state) { MeasureOurs(state, *p, *checked); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        for (int peer = 0; peer < kPeerCount; peer++) {
            benchmark::RegisterBenchmark(
                (std::string(p->m_pGroup) + "/" + kPeers[peer].m_pName).c_str(),
                [p, peer, checked](benchmark::State& state) { MeasureLua(state, *p, peer, *checked); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->DisplayAggregatesOnly(true);
            registered =
                bench::ComparePeers(p->m_pGroup, "Script", kPeers[peer].m_pName, kPeers[peer].m_dGoal) && registered;
        }
    }
    benchmark::RegisterBenchmark("ScriptVsLua/GameFrame/Script",
                                 [](benchmark::State& state) { MeasureFrameOurs(state, s_Frames); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
    for (int peer = 0; peer < kPeerCount; peer++) {
        benchmark::RegisterBenchmark((std::string("ScriptVsLua/GameFrame/") + kPeers[peer].m_pName).c_str(),
                                     [peer](benchmark::State& state) { MeasureFrameLua(state, peer, s_Frames); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->DisplayAggregatesOnly(true);
        registered =
            bench::ComparePeers("ScriptVsLua/GameFrame", "Script", kPeers[peer].m_pName, kPeers[peer].m_dGoal) &&
            registered;
    }
    return registered;
}();

} // namespace
