#pragma once
// The container a saved career is sealed in: numbered, versioned chunks, each
// body checked by its CRC-16. The container gives ids and bodies no meaning.
//
// - Layout, little-endian, no signature: u8 N, then N headers {u8 id, u8 version,
//   u32 size, u16 CRC}, then the N bodies back to back in header order.
// - Records keep the order ids were first stored; storing an id again replaces
//   that record's body in place. Lookups take the first record of an id.
// - Parsing takes count, sizes and CRCs as they stand; a body is bounded by the
//   bytes left in the source, and a body cut short never verifies.
// - At most 255 chunks (the count is one byte): a 256th is refused.

#include <cstdint>
#include <memory>

#include "engine/core/containers/List.h"

class cByteStream;

struct tSaveChunck
{
    uint8_t m_byId = 0;
    uint8_t m_byVersion = 0;
    uint16_t m_wCrc = 0;
    uint32_t m_dwSize = 0;      // as stored, or as the header declares
    cByteStream* m_pBody = nullptr;
};

class cSaveChuncks
{
public:
    static constexpr int kMaxChuncks = 255;
    // The blank chunk pads the bodies of a save up to this many bytes.
    static constexpr int kBlankTotal = 10410;

    cSaveChuncks() = default;
    ~cSaveChuncks() { FreeChuncks(); }
    cSaveChuncks(const cSaveChuncks&) = delete;
    cSaveChuncks& operator=(const cSaveChuncks&) = delete;

    // Stores the source's whole content (bytes 0 to GetSize) under the id; the source is not changed.
    void SaveChunck(cByteStream& source, uint8_t id, uint8_t version);
    // Appends the serialised container at the destination's position.
    void SaveChuncks(cByteStream& destination) const;
    // Frees the chunks held and parses the source from its start; an empty source leaves no list.
    void LoadChuncks(cByteStream& source);
    // Index of the first record of the id; -1 when none or no list.
    int GetChunck(uint8_t id) const;
    // The body of the first record of the id, rewound; null when none.
    cByteStream* GetChunckStream(uint8_t id) const;
    // The same, only when that record has the version; the CRC is not checked.
    cByteStream* GetChunckStream(uint8_t id, uint8_t version) const;
    // True when the first record of the id has the version, a whole body and its CRC.
    bool VerifyChunck(uint8_t id, uint8_t version) const;
    // The blank chunk's body: u32 P = 10410 - used, then P zero bytes; nothing when P <= 0.
    static void DumpBlank(cByteStream& destination, int used);
    void FreeChuncks();

    bool HasList() const { return m_pList != nullptr; }
    int GetCount() const { return m_pList ? m_pList->GetCount() : 0; }
    const tSaveChunck* GetAt(int index) const;

private:
    const tSaveChunck* Find(uint8_t id) const;

    std::unique_ptr<cList<tSaveChunck>> m_pList;
};
