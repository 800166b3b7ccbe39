#pragma once
// The compiler the virtual machine uses: each compiled module goes into a
// memory image of its own (the bytes that module's run of chunks has in a
// file), kept as a memory file with the module's file record; and a source
// text held in memory compiles with the sources it includes.

#include "engine/script/compiler/ScrScaner.h"

class cScrMemScaner : public cScrScaner
{
public:
    cScrMemScaner();
    ~cScrMemScaner() override;

    // Keeps the modules and their images for the caller, who clears them with ResetFiles.
    int CompileProject(cFile* project) override;
    int CompileProject(const char* name) override;
    int Save() override;
    // Compiles a text of size bytes, whose last two the scanner takes as its
    // end marker, with every source it includes; the images stay as after
    // CompileProject.
    virtual int CompileBuffer(char* text, int32_t size);
    // Copies size bytes to position in the module buffer, or after its end
    // for a negative position; 1.
    virtual int WriteToBuffer(const void* data, int32_t size, int32_t position);

private:
    int32_t m_iCapacity = 0;
    int32_t m_iEnd = 0;
    char* m_pBuffer = nullptr;
};
