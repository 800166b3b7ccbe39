#pragma once
// The messages 194 to 210 the server sends its clients, read back by the
// program's own readers as the client's message callback is handed them: each
// kept as its record, in the order sent. Other messages go on to the callback
// that was set before.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/net/GameMessages.h"

namespace test {

class cClientMessages
{
public:
    cClientMessages() : m_pfnPrevious(g_GameTable.MOD_ClParseMessage)
    {
        s_pThis = this;
        g_GameTable.MOD_ClParseMessage = Parse;
    }
    ~cClientMessages()
    {
        g_GameTable.MOD_ClParseMessage = m_pfnPrevious;
        s_pThis = nullptr;
    }
    cClientMessages(const cClientMessages&) = delete;
    cClientMessages& operator=(const cClientMessages&) = delete;

    // The records of one kind, in the order sent.
    template <class M>
    std::vector<M> Of() const
    {
        std::vector<M> records;
        for (const auto& [id, record] : m_Sent)
            if (id == M::ID)
                records.push_back(std::any_cast<const M&>(record));
        return records;
    }
    // The ids of every message read, in the order sent.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& sent : m_Sent)
            ids.push_back(sent.first);
        return ids;
    }
    void Clear() { m_Sent.clear(); }
    // The texts of the guide's voiced lines heard, and forgets every record.
    std::vector<std::string> TakeVoiced()
    {
        std::vector<std::string> texts;
        for (const tMsgHUDVoice& voice : Of<tMsgHUDVoice>())
            texts.push_back(voice.m_Text.Get());
        Clear();
        return texts;
    }

private:
    template <class M>
    static bool Keep(int id, cByteStream* stream)
    {
        if (id != M::ID)
            return false;
        M message;
        ReadMessage(*stream, message);
        s_pThis->m_Sent.emplace_back(id, std::any(message));
        return true;
    }
    template <class... M>
    static bool KeepOne(int id, cByteStream* stream)
    {
        return (Keep<M>(id, stream) || ...);
    }
    static int Parse(int id, cByteStream* stream)
    {
        if (KeepOne<tMsgHUDMessage, tMsgPlayerPos, tMsgCanChangePos, tMsgSvLureInWater, tMsgFishBite, tMsgCatchInHand,
                    tMsgUpdateLivewell, tMsgDownloadResults, tMsgTerminateTournament, tMsgAskCutLine, tMsgSetTimer,
                    tMsgLoseItem, tMsgHUDVoice, tMsgFishAttack, tMsgFishFight, tMsgFishJump, tMsgFishTask>(id, stream))
            return 1;
        return s_pThis->m_pfnPrevious ? s_pThis->m_pfnPrevious(id, stream) : 0;
    }

    static inline cClientMessages* s_pThis = nullptr;
    int (*m_pfnPrevious)(int, cByteStream*);
    std::vector<std::pair<int, std::any>> m_Sent;
};

} // namespace test
