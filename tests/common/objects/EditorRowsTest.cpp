// The blocks of the common objects in the editor class file, and the file as the
// editor's Lua reads it.

#include <cstdio>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

#include "common/objects/ObjBaseEntity.h"
#include "common/objects/ObjScriptedEntity.h"
#include "engine/object/ObjManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// Runs the file with stubs of the editor's functions; the error text, empty on success.
std::string RunWithStubs(const std::string& path, int* classes, int* properties)
{
    // The stubs check the shape of each call: a class needs six box numbers and three colour
    // numbers, a property a numeric id and text for name and comment. create_class returns a
    // running number, which the exported file keeps in id for its property lines. Unknown globals
    // that start with declare_ resolve to declare_property through the metatable, so they are
    // checked and counted too.
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    const char* stubs = "classes, properties = 0, 0\n"
                        "function create_class(name, box, colour, description, ...)\n"
                        "  assert(type(name) == 'string' and #box == 6 and #colour == 3)\n"
                        "  classes = classes + 1\n"
                        "  return classes\n"
                        "end\n"
                        "function declare_property(id, name, comment, value)\n"
                        "  assert(type(id) == 'number' and type(name) == 'string' and type(comment) == 'string')\n"
                        "  properties = properties + 1\n"
                        "end\n"
                        // The editor's other declarations take the same arguments.
                        "setmetatable(_G, { __index = function(_, name)\n"
                        "  if string.find(name, '^declare_') then return declare_property end\n"
                        "end })\n";
    std::string error;
    // Each call returns nonzero on failure and leaves its message on top of the stack. If the
    // stubs fail, the file is not run. The two counts are not written on an error, so the caller
    // must set them first.
    if (luaL_dostring(state, stubs) || luaL_dofile(state, path.c_str())) {
        error = lua_tostring(state, -1);
    } else {
        lua_getglobal(state, "classes");
        *classes = int(lua_tointeger(state, -1));
        lua_getglobal(state, "properties");
        *properties = int(lua_tointeger(state, -1));
    }
    // Closing frees the strings of the state; the message was copied into a std::string before
    // that.
    lua_close(state);
    return error;
}

} // namespace

// The only test that exports: a class's block is written once a run.
TEST(EditorRows, TheCommonObjectsDescribeThemselvesAfterTheirBases)
{
    // The export is given a bare file name, and so is the fopen further down. Both files are read
    // back from log.Dir(), the temporary directory that this capture works in.
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    cObjManager manager;
    manager.DumpClassesKeys("ai.lua");
    const std::string text = test::ReadFile(log.Dir() / "ai.lua");

    // The blocks are spelled out whole, with tabs and line ends, so a change in the writer's
    // spacing or number format fails here as well.
    const std::string base = "\n-- keys for 'cObjBaseEntity'\n"
                             "id = create_class(\"obj_base_entity\", {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, "
                             "\"base entity\", \"base_entity\",\n"
                             "\t1, \"target,target_name\")\n"
                             "\tdeclare_property(id, \"target\", \"object to be activated\", \"\")\n"
                             "\tdeclare_property(id, \"target_name\", \"target search key\", \"\")\n";
    const std::string scripted =
        "\n-- keys for 'cObjScriptedEntity'\n"
        "id = create_class(\"obj_scripted_entity\", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "
        "\"generic scripted entity\", \"obj_base_entity\",\n"
        "\t2, \"script class name,model_name,target,target_name,health,link_to\")\n"
        "\tdeclare_property(id, \"script class name\", \"script class name\", \"\")\n"
        "\tdeclare_filename_property(id, \"script file name\", \"script file name\", \"\")\n"
        "\tdeclare_property(id, \"link_to\", \"target_name of this entities parent\", \"\")\n"
        "\tdeclare_property(id, \"health\", \"initial health value\", 100.000000)\n";
    const size_t root = text.find("\n-- keys for 'cObjEntity'\n");
    const size_t at = text.find(base);
    const size_t after = text.find(scripted);
    // These have to stop the test: npos is the largest size_t and would make the order checks
    // below meaningless.
    ASSERT_NE(root, std::string::npos) << text;
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_NE(after, std::string::npos) << text;
    // A class names its base in create_class, so the base's block has to come earlier in the file.
    EXPECT_LT(root, at);
    EXPECT_LT(at, after);
    // Searching from one past the first match finds a second copy if the block was written again
    // for a derived class.
    EXPECT_EQ(text.find(base, at + 1), std::string::npos) << "written once";
    // The brush entities under the scripted entity, with their kinds and key lists.
    const struct { const char* className; std::string block; } brushes[] = {
        { "cObjScriptedBspModel",
          "id = create_class(\"obj_scripted_model\", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "
          "\"generic scripted entity\", \"obj_scripted_entity\",\n"
          "\t4, \"script class name,target,target_name,link_to\")\n\n" },
        { "cObjTrain",
          "id = create_class(\"obj_train\", {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}, {0, 0, 0}, \"generic train\", "
          "\"obj_scripted_entity\",\n"
          "\t4, \"attenuation,target,target_name,script class name,collision type,sound stop,sound start,sound loop\")\n"
          "\tdeclare_choice_property(id, \"collision type\", \"collision type to be used with this object\", 2,\n"
          "\t\t\t1, \"bound box\",\n\t\t\t2, \"brush\")\n"
          "\tdeclare_property(id, \"attenuation\", \"length in meters of the speed interpolation space\", 0.000000)\n"
          "\tdeclare_property(id, \"sound start\", \"sound to play after begining to move\", \"\")\n"
          "\tdeclare_property(id, \"sound stop\", \"sound to play before stop\", \"\")\n"
          "\tdeclare_property(id, \"sound loop\", \"sound to play while moving\", \"\")\n" },
        { "cObjConveyor",
          "id = create_class(\"obj_conveyor\", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {255, 255, 255}, "
          "\"conveyor\", \"obj_scripted_entity\",\n"
          "\t4, \"target,speed\")\n"
          "\tdeclare_property(id, \"speed\", \"the speed of the conveyor belt\", 1.000000)\n" },
    };
    // The expected block must follow its header directly. The scripted model's ends in an empty
    // line, which shows that it declares no properties of its own.
    for (const auto& brush : brushes) {
        const std::string header = std::string("\n-- keys for '") + brush.className + "'\n";
        const size_t block = text.find(header);
        ASSERT_NE(block, std::string::npos) << brush.className;
        EXPECT_GT(block, after) << brush.className << " after the scripted entity";
        EXPECT_EQ(text.substr(block + header.size(), brush.block.size()), brush.block) << brush.className;
    }
    EXPECT_TRUE(log.Has("exporting 'cObjBaseEntity' (extends 'cObjEntity')\n")) << log.Get();
    EXPECT_TRUE(log.Has("exporting 'cObjScriptedEntity' (extends 'cObjBaseEntity')\n"));

    int classes = 0, properties = 0;
    EXPECT_EQ(RunWithStubs(log.Dir() / "ai.lua", &classes, &properties), "");
    // Each class logs one "exporting" line, so the Lua count and the log must agree for classes
    // not spelled out above as well.
    EXPECT_EQ(classes, log.Count("exporting '"));
    // At least the two properties of the base entity and the four of the scripted one, whose file
    // name property is counted through the metatable.
    EXPECT_GE(properties, 2 + 4);

    // Every class is described: a second writer run writes and logs nothing.
    log.Clear();
    FILE* again = fopen("again.lua", "w");
    ASSERT_NE(again, nullptr);
    cObjScriptedEntity entity;
    // Whether a class is already described is remembered for the whole run, not per file or
    // entity. A new entity and a new file therefore still produce nothing.
    entity.ExportKeys(again);
    // Closed before it is read, so that text still held in the buffer could not be missed.
    fclose(again);
    EXPECT_EQ(test::ReadFile(log.Dir() / "again.lua"), "");
    EXPECT_EQ(log.Get(), "");
}
