#pragma once
// One member of an .ARC archive, stored or inflated on the fly.

#include <cstdint>

#include "engine/core/io/InflateFile.h"

struct tArcRecord;
struct tArcHandler;

class cArcFile : public cInflateFile
{
public:
    cArcFile(tArcHandler* handler, const tArcRecord* record);
    ~cArcFile() override;

    // Opens the member from the archive at name; the size is not used.
    int Open(const char* name, int64_t size = 0) override;
    void Close() override;

private:
    eStorage Storage() const override;
    int64_t DataStart() const override;
    int64_t DeflatedSize() const override;
    void LogInputEnded() const override;
    void LogInflateFault(int result, const char* message) const override;

    const tArcRecord* m_pRecord;
    int m_bOwnFile;
    tArcHandler* m_pHandler;
};
