/*
 * Compiles small projects and inspects the code, class slots and links of the image. Each script
 * listed in the project file becomes a module with its own code. A reference into another module
 * is written as a negative key, which the module's links connect with a name; a reference within
 * the module keeps its plain number. Instructions are compared as text, the opcode followed by its
 * operand.
 */
#include "engine/script/compiler/ScrScaner.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "support/script/CompileFixture.h"

namespace {

using ScrOptimize = test::cCompileTest;

// Key and name are matched together and counted, because several links may carry the same pair.
int CountLinks(const tPrjModule& module, int32_t key, const std::string& name)
{
    return static_cast<int>(std::count_if(module.m_Links.begin(), module.m_Links.end(), [&](const tPrjLink& link) {
        return link.m_iKey == key && link.m_Name == name;
    }));
}

} // namespace

TEST_F(ScrOptimize, CodeStartsWithThePrologueAndKeepsNoMarkers)
{
    // The source mixes a loop, break, continue, a nested block and a switch that falls through, so
    // the code checked below contains many kinds of jumps.
    Write("a.scr", "class A { int f(int n) { while (n > 0) { n -= 1; if (n == 2) break; { continue; } } "
                   "switch (n) { case 1: n = 2; default: n = 3; } return n; } }");
    Write("b.scr", "class B { int i; }");
    Write("p.spj", "a.scr\nb.scr\n");
    const tPrjProject project = Read(CompileImages("p.spj"));
    ASSERT_EQ(project.m_Modules.size(), 2u);
    const std::vector<std::string> start = test::CodeFrom(project.m_Modules[0], 0);
    ASSERT_GE(start.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(start.begin(), start.begin() + 4),
              (std::vector<std::string>{ "SYS_FILL 0", "SYS_STATEEND 0", "SYS_FILL 0", "SYS_STATERET 0" }));
    EXPECT_EQ(test::CodeFrom(project.m_Modules[1], 0).front(), "SYS_RETSUB 0") << "module 1 starts with its own code";
    for (size_t m = 0; m < project.m_Modules.size(); m++) {
        const std::vector<tInstruction>& code = project.m_Modules[m].m_Code;
        for (size_t i = 0; i < code.size(); i++) {
            if (code[i].m_cGroup != GROUP_SYS)
                continue;
            // The opcodes from SYS_STRCONST to SYS_LOOPBEGIN are the markers, tested as one range,
            // so the check depends on their order in the enumeration.
            EXPECT_FALSE(code[i].m_cOpcode >= SYS_STRCONST && code[i].m_cOpcode <= SYS_LOOPBEGIN) << m << ":" << i;
            // A SYS_NOP is accepted in one place only, as the very last instruction of the last
            // module.
            const bool last = m + 1 == project.m_Modules.size() && i + 1 == code.size();
            EXPECT_FALSE(code[i].m_cOpcode == SYS_NOP && !last) << m << ":" << i;
        }
    }
}

TEST_F(ScrOptimize, ReferencesIntoAnotherModuleBecomeLinks)
{
    Write("a.scr", "void g() { h(); } class A { int v; int Get() { return v; } void Set(int x) { v = x; } }");
    Write("b.scr", "class C { A a1; A a2; E e; } class E { int e; } class D extends A { int w; } void h() { }");
    Write("p.spj", "a.scr\nb.scr\n");
    const tPrjProject project = Read(CompileImages("p.spj"));
    ASSERT_EQ(project.m_Modules.size(), 2u);
    const tPrjModule& a = project.m_Modules[0];
    const tPrjModule& b = project.m_Modules[1];

    // h is global function 1 and lives in module 1.
    EXPECT_EQ(CountLinks(a, -2, "h"), 1);
    // The key is -1 minus the index: function 1 gives -2, and class 0 below gives -1. Index 0 thus
    // still gets a negative key.
    const std::vector<std::string> g = test::GlobalCode(project, "g");
    EXPECT_NE(std::find(g.begin(), g.end(), "SYS_JMPFN -2"), g.end());

    // A is class 0 of module 0: each use from module 1 makes its own link.
    EXPECT_EQ(CountLinks(b, -1, "A"), 3);   // two members and D's base constructor
    // Slot 0 of a class holds its constructor, which constructs the members.
    const std::vector<std::string> ctor = test::CodeFrom(b, test::FindClass(project, "C")->m_Slots[0].m_iCode);
    EXPECT_EQ(std::count(ctor.begin(), ctor.end(), "SYS_CTOR_MEM -1"), 2);
    EXPECT_EQ(std::count(ctor.begin(), ctor.end(), "SYS_CTOR_MEM 1"), 1) << "E is module 1's class 1";

    // D's inherited slots are found through its base's name, with one link.
    const tPrjClass* d = test::FindClass(project, "D");
    ASSERT_NE(d, nullptr);
    // Slot 0 is D's own constructor; slots 1 and 2 are Get and Set, inherited from A.
    ASSERT_EQ(d->m_Slots.size(), 3u);
    EXPECT_GE(d->m_Slots[0].m_iCode, 0);
    const int32_t key = d->m_Slots[1].m_iLink;
    EXPECT_LT(key, -1);
    for (size_t i = 1; i < 3; i++) {
        // An inherited slot has no code position in this module, only the key of the link.
        EXPECT_EQ(d->m_Slots[i].m_iCode, -1);
        EXPECT_EQ(d->m_Slots[i].m_iLink, key);
    }
    EXPECT_EQ(CountLinks(b, key, "A"), 1);
}

TEST_F(ScrOptimize, BranchesPastSixteenBitsKeepTheirTargets)
{
    // Each assignment compiles to several instructions, so 22000 of them push the loop at the end
    // past position 65535.
    std::string source = "void f() { int a; ";
    for (int i = 0; i < 22000; i++)
        source += "a = 1; ";
    source += "while (a > 0) { a -= 1; } }";
    const tPrjProject project = CompileSource(source);
    const std::vector<std::string> code = test::GlobalCode(project, "f");
    ASSERT_GT(code.size(), 66000u);
    // Jump targets count from the start of the module's code, not of the function, so the
    // function's own position has to be added.
    const int32_t base = project.m_Modules[0].m_Globals[0].m_iSlot;
    const size_t jz = code.size() - 9;   // condition, JZ, the body block, JMP, the loop's end
    ASSERT_EQ(code[jz].substr(0, 6), "SYS_JZ");
    // JMP is the third instruction from the end, so leaving the loop means going to the one behind
    // it, at size - 2.
    EXPECT_EQ(code[jz], "SYS_JZ " + std::to_string(base + static_cast<int32_t>(code.size()) - 2));
    // The condition takes three instructions before JZ, and the jump back goes to the first of
    // them.
    EXPECT_EQ(code[code.size() - 3], "SYS_JMP " + std::to_string(base + static_cast<int32_t>(jz) - 3));
}
