#pragma once
// One member of an .ARC archive, stored or inflated on the fly.

#include <cstdint>
#include <memory>

#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/InflateFile.h"

class cArcFile : public cInflateFile
{
public:
    // The member keeps its handler and a copy of its record, so it reads on
    // after the archive and its directory are gone.
    cArcFile(std::shared_ptr<tArcHandler> handler, const tArcRecord* record);
    ~cArcFile() override;

    // Opens the member from the archive at name; the size is not used.
    int Open(const char* name, int64_t size = 0) override;
    void Close() override;

private:
    DECLARE_INFLATE_MEMBER()

    tArcRecord m_Record;
    bool m_bHasRecord;
    int m_bOwnFile;
    std::shared_ptr<tArcHandler> m_pHandler;
};
