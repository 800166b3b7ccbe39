/*
 * Translates the type of a project chunk into its load flag, one case per type; a type without a
 * case gives 0, which adds nothing when flags are combined with a bitwise or.
 */
#include "engine/script/vm/prj/PrjFormat.h"

uint32_t PrjLoadFlag(int chunkType)
{
    switch (chunkType) {
    case PRJ_CHUNK_EXPORT: return PRJ_LOAD_EXPORT;
    case PRJ_CHUNK_GLFNC: return PRJ_LOAD_GLFNC;
    case PRJ_CHUNK_CLASS: return PRJ_LOAD_CLASS;
    case PRJ_CHUNK_ID: return PRJ_LOAD_ID;
    case PRJ_CHUNK_STRING: return PRJ_LOAD_STRING;
    case PRJ_CHUNK_CODE: return PRJ_LOAD_CODE;
    case PRJ_CHUNK_CLSINF: return PRJ_LOAD_CLSINF;
    case PRJ_CHUNK_DEPEND: return PRJ_LOAD_DEPEND;
    case PRJ_CHUNK_LINK: return PRJ_LOAD_LINK;
    case PRJ_CHUNK_FILEINFO: return PRJ_LOAD_FILEINFO;
    case PRJ_CHUNK_DEBUG: return PRJ_LOAD_DEBUG;
    default: return 0;
    }
}
