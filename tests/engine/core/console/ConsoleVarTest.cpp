/*
 * Drives console variables of the seven types through text: a value is scanned in, printed back
 * and compared, so scanner and printer are checked as a pair. Make builds a variable through the
 * CreateVar factory, and Printed and PrintedDefault turn its value and its default into strings.
 * Later tests cover range limits, links to a program variable, the latch and the string helpers.
 * The tests build their own variables, so no state passes from one to the next.
 */
#include "engine/core/console/ConsoleVar.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using tVarPtr = std::unique_ptr<cConsoleVar>;

tVarPtr Make(int type, const char* name = "v")
{
    return tVarPtr(CreateVar(name, type));
}

std::string Printed(cConsoleVar* var)
{
    char text[256] = "";
    var->Print(text, sizeof(text));
    return text;
}

std::string PrintedDefault(cConsoleVar* var)
{
    char text[256] = "";
    var->PrintDefault(text, sizeof(text));
    return text;
}

} // namespace

TEST(ConsoleVar, ScansAndPrintsEachType)
{
    // Integers too wide for the type keep their low bits: 300 is 256 + 44, so a byte prints 44,
    // and 70000 - 65536 leaves 4464 in a word. Strings print in single quotes. Unquoted text ends
    // at the first blank, so "abc def" keeps abc, while quoted text keeps its blanks and may lack
    // the closing quote.
    const struct { int type; const char* text; const char* printed; } cases[] = {
        { CVAR_BYTE, "300", "44" },
        { CVAR_BYTE, "-1", "255" },
        { CVAR_CHAR, "12", "1" },
        { CVAR_CHAR, " x", " " },           // nothing is skipped before a char
        { CVAR_WORD, "70000", "4464" },
        { CVAR_INT, "-7", "-7" },
        { CVAR_INT, " 12abc", "12" },
        { CVAR_INT, "abc", "0" },           // no number: the value stays
        { CVAR_DWORD, "-1", "4294967295" },
        { CVAR_FLOAT, "2.5", "2.5" },
        { CVAR_FLOAT, "0.123456789", "0.123457" },
        { CVAR_STRING, "  'a b' c", "'a b'" },
        { CVAR_STRING, "abc def", "'abc'" },
        { CVAR_STRING, "'open", "'open'" },
        { CVAR_STRING, "   ", "''" },
    };
    for (const auto& c : cases) {
        tVarPtr var = Make(c.type);
        var->Scan(c.text);
        EXPECT_EQ(Printed(var.get()), c.printed) << "type " << c.type << " text '" << c.text << "'";
    }
}

TEST(ConsoleVar, NumberAndRawValues)
{
    tVarPtr ch = Make(CVAR_CHAR);
    ch->Scan("12");
    // A char takes the first character of the text, '1', and its number is that character's code,
    // 49.
    EXPECT_FLOAT_EQ(ch->GetNumber(), 49.0f);
    ch->SetNumber(-1.0f);
    // The raw value of -1 is sign-extended to 32 bits, unlike the byte below, where 255 stays 255.
    EXPECT_EQ(ch->GetRawValue(), 0xFFFFFFFFu);

    tVarPtr byte = Make(CVAR_BYTE);
    byte->SetNumber(255.0f);
    EXPECT_EQ(byte->GetRawValue(), 255u);
    // The fraction is cut first, giving 257, and the low eight bits of that are 1.
    byte->SetNumber(257.9f);
    EXPECT_EQ(Printed(byte.get()), "1");

    tVarPtr fl = Make(CVAR_FLOAT);
    fl->SetNumber(1.0f);
    // The raw value of a float is its bit pattern (1.0 in IEEE 754), not a converted integer.
    EXPECT_EQ(fl->GetRawValue(), 0x3F800000u);

    tVarPtr str = Make(CVAR_STRING);
    EXPECT_STREQ(str->GetString(), "");
    // A string has no number: SetNumber leaves the text alone and GetNumber gives 0. Its raw value
    // is the address of the text.
    str->SetNumber(5.0f);
    EXPECT_FLOAT_EQ(str->GetNumber(), 0.0f);
    EXPECT_STREQ(str->GetString(), "");
    EXPECT_EQ(str->GetRawValue(), reinterpret_cast<uintptr_t>(str->GetString()));
}

TEST(ConsoleVar, BoundsClampScansButNotSetNumber)
{
    tVarPtr var = Make(CVAR_INT);
    var->ScanRangeMin("0");
    var->ScanRangeMax("4");
    const struct { const char* text; const char* printed; } cases[] = { { "7", "4" }, { "-3", "0" }, { "2", "2" } };
    for (const auto& c : cases) {
        var->Scan(c.text);
        EXPECT_EQ(Printed(var.get()), c.printed) << c.text;
    }
    // SetNumber ignores the range 0 to 4 and cuts toward zero, so 7.9 is stored as 7 and -2.5 as
    // -2.
    var->SetNumber(7.9f);
    EXPECT_EQ(Printed(var.get()), "7");
    var->SetNumber(-2.5f);
    EXPECT_EQ(Printed(var.get()), "-2");

    char low[16] = "", high[16] = "";
    var->PrintRangeMin(low, sizeof(low));
    var->PrintRangeMax(high, sizeof(high));
    EXPECT_STREQ(low, "0");
    EXPECT_STREQ(high, "4");
}

TEST(ConsoleVar, NewBoundClampsValueDefaultAndHoldsTheOtherBound)
{
    tVarPtr var = Make(CVAR_INT);
    var->ScanDefault("8");
    var->Scan("9");
    // The new maximum pulls down what is already stored: the value 9 and the default 8 both become
    // 5.
    var->ScanRangeMax("5");
    EXPECT_EQ(Printed(var.get()), "5");
    EXPECT_EQ(PrintedDefault(var.get()), "5");
    // A minimum of 7 would lie above the maximum of 5, so it is held at 5. The range shrinks to
    // one number but never turns inside out.
    var->ScanRangeMin("7");
    char low[16] = "";
    var->PrintRangeMin(low, sizeof(low));
    EXPECT_STREQ(low, "5");
    EXPECT_EQ(Printed(var.get()), "5");
    EXPECT_EQ(PrintedDefault(var.get()), "5");
}

TEST(ConsoleVar, LinkModesPassTheValueAsText)
{
    float linkedFloat = 9.0f;
    tVarPtr fl = Make(CVAR_FLOAT);
    fl->ScanDefault("0.123456789");
    // Mode 1 writes the variable's default over the 9.0 in the program variable. The default
    // travels as text with six significant digits, which is why 0.123456789 arrives as 0.123457.
    fl->LinkWithVar(&linkedFloat, 1);
    EXPECT_FLOAT_EQ(linkedFloat, 0.123457f);

    int linkedInt = 42;
    tVarPtr in = Make(CVAR_INT);
    in->ScanRangeMax("10");
    in->LinkWithVar(&linkedInt, 2);
    EXPECT_EQ(linkedInt, 10);          // its own value, through the bounds
    in->Scan("3");
    EXPECT_EQ(linkedInt, 3);
    EXPECT_EQ(Printed(in.get()), "3");
    in->SetNumber(6.0f);
    EXPECT_EQ(linkedInt, 6);
    linkedInt = 8;
    EXPECT_FLOAT_EQ(in->GetNumber(), 8.0f); // readers read the program variable
    // Without a link the variable falls back on its own storage. That still holds 6 from the last
    // SetNumber, because the 8 was written straight into linkedInt.
    in->LinkWithVar(nullptr, 0);
    EXPECT_FLOAT_EQ(in->GetNumber(), 6.0f);
}

// A program text that starts as a literal is never released by the variable; only
// the copies the variable itself wrote are (the sanitizer catches a bad release).
TEST(ConsoleVar, LinkedTextMayStartAsLiteral)
{
    char* text = const_cast<char*>("literal text");
    {
        tVarPtr str = Make(CVAR_STRING);
        str->LinkWithVar(&text, 2);
        EXPECT_STREQ(text, "literal text");
        // The characters of a literal must not be overwritten, so the variable has to point text
        // at a new copy.
        str->Scan("'new value'");
        EXPECT_STREQ(text, "new value");
        str->SetString("third");
        EXPECT_STREQ(text, "third");
        EXPECT_STREQ(str->GetString(), "third");
    }
    EXPECT_STREQ(text, "third"); // the program keeps its text after the variable is gone
    // The last copy now belongs to the program, so the test has to release it.
    ReleaseString(&text);
}

TEST(ConsoleVar, LatchWaitsForUpdate)
{
    tVarPtr var = Make(CVAR_INT);
    // Nothing is latched yet, so the update leaves the value at 0.
    var->UpdateFromLatch();
    EXPECT_EQ(Printed(var.get()), "0");
    // ScanLatch keeps the new value aside and raises the pending flag; UpdateFromLatch makes it
    // current and lowers the flag.
    var->ScanLatch("3");
    EXPECT_TRUE(var->GetFlags() & SLOT_LATCH_PENDING);
    EXPECT_EQ(Printed(var.get()), "0");
    var->UpdateFromLatch();
    EXPECT_EQ(Printed(var.get()), "3");
    EXPECT_FALSE(var->GetFlags() & SLOT_LATCH_PENDING);

    tVarPtr str = Make(CVAR_STRING);
    str->ScanLatch("later");
    str->UpdateFromLatch();
    EXPECT_STREQ(str->GetString(), "later");
}

TEST(ConsoleVar, CreateVarAndTypeNames)
{
    // Valid types run from 1 to 7, so 0 and 8 are the nearest values outside and give null.
    EXPECT_EQ(CreateVar("x", 0), nullptr);
    EXPECT_EQ(CreateVar("x", 8), nullptr);
    const char* names[] = { "byte", "char", "word", "int", "dword", "float", "string" };
    for (int type = 1; type <= 7; ++type) {
        tVarPtr var = Make(type);
        char name[8] = "";
        var->GetTypeName(name);
        EXPECT_STREQ(name, names[type - 1]);
        EXPECT_EQ(TypeNameToVarType(name), type);
    }
    EXPECT_EQ(TypeNameToVarType("INT"), CVAR_INT);
    // An unknown name gives -1, not 0.
    EXPECT_EQ(TypeNameToVarType("long"), -1);
}

TEST(ConsoleSlot, StringHelpers)
{
    EXPECT_EQ(ConsoleStrDup(nullptr), nullptr);
    char* copy = MakeString("abc");
    EXPECT_STREQ(copy, "abc");
    ReleaseString(&copy);
    EXPECT_EQ(copy, nullptr);
    tVarPtr var = Make(CVAR_INT, "name");
    var->SetName(nullptr);
    EXPECT_EQ(var->GetName(), nullptr);
}
