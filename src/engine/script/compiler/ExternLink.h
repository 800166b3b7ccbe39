#pragma once
// One symbol that a compiled module takes from another module.

#include <cstdint>

class cExternLink
{
public:
    cExternLink() = default;
    cExternLink(const cExternLink&) = delete;
    cExternLink& operator=(const cExternLink&) = delete;
    virtual ~cExternLink();

    int32_t m_iModule = -1;    // the module that refers to the symbol
    int32_t m_iKey = 0;        // negative once set
    char* m_pName = nullptr;   // counted allocation
};
