// The editor class file: a Lua text in which every entity class the level
// editor offers is declared with its editor data and its keys.

#include <ctime>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"
#include "engine/object/EntityReplicator.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"

namespace {

// English names whatever the locale: the file is read by tools, not people.
constexpr const char* MONTHS[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

} // namespace

void cObjManager::DumpClassesKeys(const char* fileName)
{
    guard(cObjManager::DumpClassesKeys);
    const time_t now = time(nullptr);
    tm local = {};
    localtime_r(&now, &local);
    char date[256];
    snprintf(date, sizeof date, "-- Build date %02d-%s-%04d %02d:%02d\n", local.tm_mday, MONTHS[local.tm_mon % 12],
             local.tm_year + 1900, local.tm_hour, local.tm_min);

    FILE* file = PakFopen(fileName, "wt");
    if (!file)
        return;
    PakFprintf(file, "----------------------------------\n");
    PakFprintf(file, "-- File generated automatically\n");
    PakFprintf(file, "%s", date);
    PakFprintf(file, "----------------------------------\n\n");
    try {
        for (int i = 0; i < s_nClassCount; i++) {
            const cEntityReplicator* record = s_apClasses[i];
            if (!record)
                continue;
            if (cObjEntity* entity = CreateEntity(record->m_pszLevelName, 0)) {
                entity->ExportKeys(file);
                entity->Release();
            }
        }
    } catch (...) {
        PakFclose(file);
        throw;
    }
    PakFclose(file);
    unguard;
}
