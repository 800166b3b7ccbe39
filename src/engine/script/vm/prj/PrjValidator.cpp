/*
 * Walks a compiled project chunk by chunk, parses the bodies with cPrjReader, and ends with either
 * a filled tPrjProject or one error message. Two readers share the stream: one spans the file and
 * takes the headers, the other is made anew for each chunk and cannot read past its end. A body
 * must be used up exactly, which leaves the stream at the next header. Results gather in local
 * structures and reach the caller after the last check, so a refusal leaves the caller's project
 * untouched.
 */
#include "engine/script/vm/prj/PrjValidator.h"

#include <cstdio>
#include <cstring>

#include "engine/core/io/File.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/vm/prj/PrjReader.h"

namespace {

bool Refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Builds the same prefix as cPrjReader::Fail, for errors that are found outside a reader.
std::string At(int64_t position, const char* text)
{
    char where[64];
    snprintf(where, sizeof where, "at byte %lld: ", static_cast<long long>(position));
    return where + std::string(text);
}

// Classes first (record 0 is the root class), then variables and constants, then functions.
bool ExportInOrder(const tPrjExport& exports, std::string& why)
{
    const int32_t total = static_cast<int32_t>(exports.m_Records.size());
    // Cannot be negative, since ReadExportCounts has compared the sum with the total. With 6
    // records, 1 function and 2 variables, records 0 to 2 must be classes, 3 and 4 variables or
    // constants, and 5 a function.
    const int32_t classes = total - exports.m_iStaticFncs - exports.m_iStaticVars;
    // The class count is tested first, so an empty table passes without touching record 0.
    if (classes > 0 && (exports.m_Records[0].m_iKind != PRJ_EXPORT_CLASS || exports.m_Records[0].m_Name != "cBaseClass")) {
        why = "export record 0 is not the class cBaseClass";
        return false;
    }
    for (int32_t i = 0; i < total; i++) {
        const int32_t kind = exports.m_Records[i].m_iKind;
        const bool fits = i < classes ? kind == PRJ_EXPORT_CLASS
                        : i < classes + exports.m_iStaticVars ? kind == PRJ_EXPORT_VARIABLE || kind == PRJ_EXPORT_CONSTANT
                                                              : kind == PRJ_EXPORT_FUNCTION;
        if (!fits) {
            why = "export record " + std::to_string(i) + " (" + exports.m_Records[i].m_Name + ") has kind " +
                  std::to_string(kind) + " out of order";
            return false;
        }
    }
    return true;
}

} // namespace

bool ValidatePrj(cFile* file, tPrjProject* project, std::string* error)
{
    tPrjProject parsed;
    // The default is true; it is set again only when a file-info or debug-info chunk turns up.
    parsed.m_bDebugInfo = false;
    cPrjReader whole(file, -1);
    bool inModule = false;
    bool sawExport = false, sawFileInfo = false, sawDebug = false;
    tPrjModule module;
    for (;;) {
        const int64_t start = whole.Tell();
        tPrjChunkHeader header;
        if (!whole.ReadChunkHeader(header)) {
            // Too few bytes for a header also makes ReadChunkHeader answer false, so leftover
            // bytes must be told apart from the regular end.
            if (whole.Left() > 0)
                return Refuse(error, At(start, "a partial chunk header ends the file"));
            break;
        }
        if (header.m_aSignature[0] != 'F' || header.m_aSignature[1] != 'S')
            return Refuse(error, At(start, "the chunk has no \"FS\" signature"));
        if (header.m_cVersion != kPrjChunkVersion)
            return Refuse(error, At(start, ("chunk version " + std::to_string(header.m_cVersion)).c_str()));
        const int type = header.m_cType;
        if (type < PRJ_CHUNK_INFO || type > PRJ_CHUNK_LAST)
            return Refuse(error, At(start, ("unknown chunk type " + std::to_string(type)).c_str()));
        // The lower bound comes first because the subtraction is unsigned: a size of 5 would wrap
        // to 4294967293. A size of exactly 8 is an empty body.
        if (header.m_uSize < uint32_t(kPrjChunkHeaderBytes) || header.m_uSize - kPrjChunkHeaderBytes > uint64_t(whole.Left()))
            return Refuse(error, At(start, ("chunk size " + std::to_string(header.m_uSize) + " does not fit the file").c_str()));
        if (!inModule && type != PRJ_CHUNK_INFO)
            return Refuse(error, At(start, "a module does not begin with an info chunk"));
        // A module is added to the list only at its code chunk, so this stays true through the
        // whole first module.
        const bool firstModule = parsed.m_Modules.empty();

        // The stream stands just behind the header here, so the window covers the body alone.
        cPrjReader body(file, header.m_uSize - kPrjChunkHeaderBytes);
        bool read = true;
        switch (type) {
        case PRJ_CHUNK_INFO: {
            uint8_t bytes[2] = {};
            if (inModule)
                read = body.Fail("a second info chunk in one module");
            else if (body.ReadBytes(bytes, 2) && (bytes[0] != 1 || bytes[1] != 1))
                read = body.Fail("info chunk body %u %u", bytes[0], bytes[1]);
            else
                read = !body.Failed();
            inModule = true;
            break;
        }
        case PRJ_CHUNK_EXPORT: {
            std::string why;
            if (sawExport || !firstModule)
                read = body.Fail("an export chunk outside the first module");
            else if (body.ReadExport(parsed.m_Export) && !ExportInOrder(parsed.m_Export, why))
                read = body.Fail("%s", why.c_str());
            else
                read = !body.Failed();
            sawExport = true;
            break;
        }
        case PRJ_CHUNK_GLFNC:
            read = body.ReadGlobals(module.m_Globals);
            break;
        case PRJ_CHUNK_CLASS:
            read = body.ReadClasses(module.m_Classes);
            break;
        // Nothing is read, so the leftover test after the switch refuses an identifier chunk that
        // has a body.
        case PRJ_CHUNK_ID:
            break;
        case PRJ_CHUNK_STRING:
            read = body.ReadStrTable(module.m_Strings);
            break;
        case PRJ_CHUNK_CODE:
            read = body.ReadCode(module.m_Code);
            break;
        case PRJ_CHUNK_CLSINF: {
            // The names are parsed to check their structure and then dropped; tPrjProject has no
            // field for them.
            std::vector<std::string> names;
            read = body.ReadStrTable(names);
            break;
        }
        case PRJ_CHUNK_DEPEND:
            read = body.ReadStrTable(module.m_Depends);
            break;
        case PRJ_CHUNK_LINK:
            read = body.ReadLinks(module.m_Links);
            break;
        case PRJ_CHUNK_FILEINFO:
            read = sawFileInfo || !firstModule ? body.Fail("a file-info chunk outside the first module")
                                               : body.ReadPaths(parsed.m_SourcePaths);
            sawFileInfo = parsed.m_bDebugInfo = true;
            break;
        case PRJ_CHUNK_DEBUG:
            read = sawDebug || !firstModule ? body.Fail("a debug-info chunk outside the first module")
                                            : body.ReadDebugInfo(parsed.m_FileRecs, parsed.m_LineRecs);
            sawDebug = parsed.m_bDebugInfo = true;
            break;
        }
        if (!read)
            return Refuse(error, "chunk " + std::to_string(type) + " " + body.GetError());
        // Besides refusing surplus bytes, this keeps the walk aligned: otherwise the next header
        // would be read from the middle of this body.
        if (body.Left() > 0)
            return Refuse(error, At(body.Tell(), ("chunk " + std::to_string(type) + " holds " +
                                                  std::to_string(body.Left()) + " bytes its records do not use").c_str()));
        if (type == PRJ_CHUNK_CODE) {
            parsed.m_Modules.push_back(std::move(module));
            // A moved-from module has unspecified contents, so the next one starts from a fresh
            // structure.
            module = tPrjModule();
            inModule = false;
        }
    }
    // A file that ends between modules is complete, and one without any chunks passes with no
    // modules.
    if (inModule)
        return Refuse(error, "the last module has no code chunk");
    if (project)
        *project = std::move(parsed);
    return true;
}

bool ValidatePrjBytes(const std::string& bytes, tPrjProject* project, std::string* error)
{
    // No bytes at all count as a valid project without modules, which is also what
    // cPrjWriter::WriteProject adds for an empty module list.
    if (bytes.empty()) {
        if (project)
            *project = tPrjProject();
        return true;
    }
    cMemFile file;
    file.Open(bytes.data(), static_cast<int64_t>(bytes.size()));
    return ValidatePrj(&file, project, error);
}
