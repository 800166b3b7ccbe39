/*
 * Checks a flat table in which a group entry is followed by its command entries up to the next
 * group, and the trimming of printed floats. Groups are inserted and deleted together with their
 * commands, while an index of the wrong kind changes nothing. The helpers append by inserting at
 * count.
 */
#include "engine/fx/core/PT.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

void AddGroup(cPT& table, const char* name, int32_t classId)
{
    cPTPropGrp group;
    FXCopyName(group.name, name, sizeof(group.name));
    group.classId = classId;
    // The table keeps a copy, since this group ends with the function.
    table.InsertGrp(table.count, &group);
}

void AddCmd(cPT& table, const char* name, const char* value)
{
    cPTPropCmd cmd;
    FXCopyName(cmd.name, name, sizeof(cmd.name));
    FXCopyName(cmd.value, value, sizeof(cmd.value));
    table.InsertCmd(table.count, &cmd);
}

std::string Names(const cPT& table)
{
    std::string names;
    for (int32_t i = 0; i < table.count; ++i)
        names += std::string(names.empty() ? "" : " ") + table.entries[i]->name;
    return names;
}

} // namespace

TEST(PT, FormatStringFloatsTrimsTheZerosOfPrintedNumbers)
{
    // A zero is trimmed only behind a decimal point, so 100.000000 keeps its own: 100.
    const struct { const char* text; const char* expected; } cases[] = {
        { "1.500000, 2.000000, 10.250000, 100.000000", "1.5, 2, 10.25, 100" },
        { "-0.000000", "-0" },
        { "\"a.b\", .5, 5., 1.0e5", "\"a.b\", .5, 5., 1e5" },
        { "The end. 3.1400", "The end. 3.14" },
        { "", "" },
    };
    for (const auto& c : cases) {
        // The text is changed in place, so each literal is first copied to a writable buffer.
        char text[64];
        std::strcpy(text, c.text);
        FormatStringFloats(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
    FormatStringFloats(nullptr);
}

TEST(PT, GroupsGoBeforeGroupsAndLeaveWithTheirCommands)
{
    cPT source;
    AddGroup(source, "cFXOne", 1);
    AddCmd(source, "FXLife", "1, 2");
    AddCmd(source, "XOColor", "1, 1, 1, 1");
    AddGroup(source, "cModBase", 2);

    cPT table;
    table.InsertPTGrp(0, &source, 3);
    // Entry 3 of the source is already in, so group 0 goes in front of it and brings its two
    // commands: four entries.
    table.InsertPTGrp(0, &source, 0);
    EXPECT_EQ(Names(table), "cFXOne FXLife XOColor cModBase");
    EXPECT_STREQ(static_cast<cPTPropCmd*>(table.entries[2])->value, "1, 1, 1, 1");

    // Inside a group, before a command: nothing.
    table.InsertPTGrp(1, &source, 0);
    EXPECT_EQ(table.count, 4);
    // Commands of a group only, not the group.
    table.InsertPTCmd(4, &source, 0);
    EXPECT_EQ(Names(table), "cFXOne FXLife XOColor cModBase FXLife XOColor");

    // Entry 1 is a command, so DeleteGrp leaves the six entries; entry 0 is a group and takes its
    // two commands with it, leaving three.
    table.DeleteGrp(1);
    EXPECT_EQ(table.count, 6);
    table.DeleteGrp(0);
    EXPECT_EQ(Names(table), "cModBase FXLife XOColor");
    table.DeleteCmd(2);
    table.DeleteCmd(7);
    EXPECT_EQ(Names(table), "cModBase FXLife");
    table.Clear();
    EXPECT_EQ(table.count, 0);
}

TEST(PT, EntriesCopyOnlyFromTheirOwnKind)
{
    cPTPropCmd cmd;
    FXCopyName(cmd.name, "PSSize", sizeof(cmd.name));
    FXCopyName(cmd.value, "1, 2", sizeof(cmd.value));
    cmd.kind = 3;
    cPTPropGrp group;
    FXCopyName(group.name, "cFXPS", sizeof(group.name));
    group.classId = 7;
    group.cmdCount = 2;

    cPTPropCmd toCmd;
    // A source of the other kind leaves the target untouched, so the name is still empty.
    toCmd.CopyFrom(&group);
    EXPECT_STREQ(toCmd.name, "");
    toCmd.CopyFrom(&cmd);
    EXPECT_STREQ(toCmd.value, "1, 2");
    EXPECT_EQ(toCmd.kind, 3);
    cPTPropGrp toGroup;
    toGroup.CopyFrom(&cmd);
    EXPECT_STREQ(toGroup.name, "");
    toGroup.CopyFrom(&group);
    EXPECT_EQ(toGroup.classId, 7);
    EXPECT_EQ(toGroup.cmdCount, 2);
    EXPECT_EQ(toGroup.type, cPTProp::kTypeGrp);
    EXPECT_EQ(cPTProp().type, 1112215);
}
