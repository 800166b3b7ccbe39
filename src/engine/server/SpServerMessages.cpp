// The message queues between the server and its local client. A sender writes
// one message into its side's outgoing stream; ending it appends the message,
// bit for bit, to the peer's incoming queue. Messages carry no length: the
// game module's parse callback reads each message's fields after its id.

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/SpServer.h"

namespace {

// Preset before each id is read: 255 means that nothing was read.
constexpr uint8_t NO_MESSAGE = 255;

// Appends at the queue's end and puts the reader back where it was, so that a
// message queued by a parse callback while its queue drains follows the unread
// messages instead of overwriting them.
void AppendMessage(cByteStream& queue, cByteStream& message)
{
    const int readPos = queue.GetBitPos();
    queue.SetBitPos(queue.GetBitSize());
    queue.WriteBits(message.GetBitSize(), message.GetBuffer());
    queue.SetBitPos(readPos);
}

} // namespace

void cSpServer::StartMessage(int size)
{
    guard(cSpServer::StartMessage);
    if (size > 0)
        m_SvStmOut.SetMaxSize(size);
    m_SvStmOut.Empty();
    unguard;
}

// Every message goes to the one local client: the arguments are not needed.
void cSpServer::EndMessage(int client, int flags, int reliable)
{
    guard(cSpServer::EndMessage);
    AppendMessage(m_ClStmIn, m_SvStmOut);
    unguard;
}

void cSpServer::ClStartMessage(int size)
{
    guard(cSpServer::ClStartMessage);
    if (size > 0)
        m_ClStmOut.SetMaxSize(size);
    m_ClStmOut.Empty();
    unguard;
}

void cSpServer::ClEndMessage(int flags)
{
    guard(cSpServer::ClEndMessage);
    AppendMessage(m_SvStmIn, m_ClStmOut);
    unguard;
}

int cSpServer::ReceiveMessage(int client)
{
    return m_SvStmIn.Eos() ? 0 : 1;
}

// The game's callback answers nothing, so a message handed over counts as parsed.
int cSpServer::ParseMessage(int client, uint8_t id)
{
    guard(cSpServer::ParseMessage);
    if (client != 0)
        return 0;
    SvParseMessage(0, id, &m_SvStmIn);
    return 1;
    unguard;
}

int cSpServer::ClReceiveMessage()
{
    return m_ClStmIn.Eos() ? 0 : 1;
}

int cSpServer::ClParseMessage(uint8_t id)
{
    guard(cSpServer::ClParseMessage);
    return g_GameTable.MOD_ClParseMessage(id, &m_ClStmIn) ? 1 : 0;
    unguard;
}

// Client messages first, then server messages: a server reply to a client
// message is handled in the same drain, a client reply to a server message in
// the next one. Fewer than 8 bits left end a queue and are discarded with it.
void cSpServer::CheckAndParseClientMessage(int client)
{
    guard(cSpServer::CheckAndParseClientMessage);
    if (client != 0)
        return;
    m_SvStmIn.Rewind();
    while (ReceiveMessage(0)) {
        uint8_t id = NO_MESSAGE;
        m_SvStmIn.InternalRead(1, &id);
        ParseMessage(0, id);
    }
    m_SvStmIn.Empty();
    DrainClientQueue();
    unguard;
}

void cSpServer::DrainClientQueue()
{
    guard(cSpServer::DrainClientQueue);
    m_ClStmIn.Rewind();
    while (ClReceiveMessage()) {
        uint8_t id = NO_MESSAGE;
        m_ClStmIn.InternalRead(1, &id);
        ClParseMessage(id);
    }
    m_ClStmIn.Empty();
    unguard;
}
