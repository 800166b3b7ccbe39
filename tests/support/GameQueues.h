#pragma once
// The two message queues between the game server and the game client, as the engine
// table's start and end entries fill them, and their delivery to the other side's
// dispatcher, message by message.

#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"

namespace test {

class cGameQueues
{
public:
    cGameQueues()
    {
        s_pThis = this;
        g_EngineTable = tEngineExports{};
        g_EngineTable.m_pSvStmOut = &m_SvOut;
        g_EngineTable.m_pClStmOut = &m_ClOut;
        g_EngineTable.EngSvStartMessage = [](int) { s_pThis->m_SvOut.Empty(); };
        g_EngineTable.EngSvEndMessage = [](int, int) { Append(s_pThis->m_ToClient, s_pThis->m_SvOut); };
        g_EngineTable.EngClStartMessage = [](int) { s_pThis->m_ClOut.Empty(); };
        g_EngineTable.EngClEndMessage = [](int) { Append(s_pThis->m_ToServer, s_pThis->m_ClOut); };
    }
    ~cGameQueues()
    {
        g_EngineTable = tEngineExports{};
        s_pThis = nullptr;
    }
    cGameQueues(const cGameQueues&) = delete;
    cGameQueues& operator=(const cGameQueues&) = delete;

    // The ids of the messages waiting for the client, read by the client; the queue is emptied.
    std::vector<int> DeliverToClient() { return Deliver(m_ToClient, false); }
    // The same for the server, as client 0 sent them.
    std::vector<int> DeliverToServer() { return Deliver(m_ToServer, true); }

    cByteStream m_SvOut, m_ClOut, m_ToClient, m_ToServer;

private:
    static void Append(cByteStream& queue, cByteStream& out) { queue.InternalWrite(out.GetSize(), out.GetBuffer()); }

    static std::vector<int> Deliver(cByteStream& queue, bool toServer)
    {
        cByteStream pending;
        pending.InternalWrite(queue.GetSize(), queue.GetBuffer());
        queue.Empty();
        pending.Rewind();
        std::vector<int> ids;
        while (!pending.Eos()) {
            uint8_t id = 255;
            pending.InternalRead(1, &id);
            ids.push_back(id);
            const int handled = toServer ? g_pGameServer->ParseMessageFromClient(0, id, &pending)
                                         : g_pGameClient->ParseMessageFromServer(id, &pending);
            if (!handled)
                break;
        }
        return ids;
    }

    static inline cGameQueues* s_pThis = nullptr;
};

} // namespace test
