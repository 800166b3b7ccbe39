/*
 * Moves game messages between typed fields and the engine's streams. A message's field list calls
 * the writer or reader once per field, and both build on the same little-endian helpers, so the
 * two directions stay in step. Reads go through one bounds-checked step that either delivers a
 * whole field or leaves the stream and the value alone. The send functions bracket the writing
 * with the engine's start and end calls.
 */
#include "game/base/net/GameMessages.h"

#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"

namespace {

void PutLe32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t GetLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}


// Whole bytes left to read; a byte stream counts in bits, so a partly read byte is not one.
int BytesLeft(cStream& stream)
{
    // With 20 bits in the stream and 3 already read, 17 bits remain, which is 2 whole bytes.
    if (auto* bytes = dynamic_cast<cByteStream*>(&stream))
        return bytes->GetBitSize() > bytes->GetBitPos() ? (bytes->GetBitSize() - bytes->GetBitPos()) / 8 : 0;
    const int left = stream.GetSize() - stream.GetPos();
    return left > 0 ? left : 0;
}

} // namespace

bool cMsgReader::Take(int size, void* bytes)
{
    if (BytesLeft(m_Stream) < size)
        return false;
    m_Stream.InternalRead(size, bytes);
    return true;
}

void cMsgWriter::operator()(const uint8_t& value)
{
    m_Stream.InternalWrite(1, &value);
}

void cMsgWriter::operator()(const int32_t& value)
{
    uint8_t bytes[4];
    PutLe32(bytes, uint32_t(value));
    m_Stream.InternalWrite(4, bytes);
}

void cMsgWriter::operator()(const float& value)
{
    uint32_t bits;
    // Copies the bit pattern, not the numeric value: 1.0f is 0x3F800000 and goes out as 00 00 80
    // 3F.
    memcpy(&bits, &value, 4);
    uint8_t bytes[4];
    PutLe32(bytes, bits);
    m_Stream.InternalWrite(4, bytes);
}

void cMsgWriter::Text(const char* text, int limit)
{
    // The scan stops at the limit, so a text without a NUL in its first limit characters is still
    // not read beyond them.
    const size_t length = strnlen(text, size_t(limit));
    m_Stream.InternalWrite(int(length), text);
    const uint8_t end = 0;
    m_Stream.InternalWrite(1, &end);
}

void cMsgWriter::operator()(const tCaptureRecord& record)
{
    uint8_t bytes[CAPTURE_RECORD_SIZE];
    EncodeCapture(record, bytes);
    m_Stream.InternalWrite(CAPTURE_RECORD_SIZE, bytes);
}

// The count on the wire comes from m_Fish, not from m_nCount, so it matches the records that
// follow.
void cMsgWriter::operator()(const tLivewellBlock& block)
{
    (*this)(block.m_fWeight);
    (*this)(int32_t(block.m_Fish.size()));
    for (const tCaptureRecord& record : block.m_Fish)
        (*this)(record);
}

void cMsgReader::operator()(uint8_t& value)
{
    Take(1, &value);
}

void cMsgReader::operator()(int32_t& value)
{
    uint8_t bytes[4];
    if (Take(4, bytes))
        value = int32_t(GetLe32(bytes));
}

void cMsgReader::operator()(float& value)
{
    uint8_t bytes[4];
    if (Take(4, bytes)) {
        const uint32_t bits = GetLe32(bytes);
        memcpy(&value, &bits, 4);
    }
}

// The buffer needs limit + 1 bytes. With a limit of 11 and 15 characters sent, 11 are stored, and
// the other 4 and the NUL are consumed.
void cMsgReader::Text(char* text, int limit)
{
    int stored = 0;
    for (;;) {
        uint8_t c = 255;
        // Nothing left, or the stream's end mark: the text ends here.
        if (!Take(1, &c) || c == 255 || c == 0)
            break;
        if (stored < limit)
            text[stored++] = char(c);
    }
    text[stored] = 0;
}

bool cMsgReader::Record(tCaptureRecord& record)
{
    uint8_t bytes[CAPTURE_RECORD_SIZE];
    if (!Take(CAPTURE_RECORD_SIZE, bytes))
        return false;
    record = DecodeCapture(bytes);
    return true;
}

void cMsgReader::operator()(tLivewellBlock& block)
{
    (*this)(block.m_fWeight);
    (*this)(block.m_nCount);
    // A block that is read into twice must not keep its earlier fish.
    block.m_Fish.clear();
    for (int32_t i = 0; i < block.m_nCount; ++i) {
        tCaptureRecord record = {};
        // Stops at the first incomplete record, so m_nCount may then exceed m_Fish.size(); loop
        // over m_Fish, not the count. A negative count reads no records.
        if (!Record(record))
            break;
        block.m_Fish.push_back(record);
    }
}

void SvSendToClient(int client, void (*write)(cStream&, const void*), const void* message)
{
    // Without both engine calls and the stream, the message is dropped and the caller is not told.
    if (!g_EngineTable.EngSvStartMessage || !g_EngineTable.EngSvEndMessage || !g_EngineTable.m_pSvStmOut)
        return;
    g_EngineTable.EngSvStartMessage(0);
    write(*g_EngineTable.m_pSvStmOut, message);
    g_EngineTable.EngSvEndMessage(client, 2);
}

void ClSendToServer(void (*write)(cStream&, const void*), const void* message)
{
    if (!g_EngineTable.EngClStartMessage || !g_EngineTable.EngClEndMessage || !g_EngineTable.m_pClStmOut)
        return;
    g_EngineTable.EngClStartMessage(0);
    write(*g_EngineTable.m_pClStmOut, message);
    g_EngineTable.EngClEndMessage(2);
}
