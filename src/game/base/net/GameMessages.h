#pragma once
// The game messages between the game server and the game client, and their wire form.
//
// - A message is its id byte, then its fields in order, with nothing between them:
//   u8, i32 and f32 little-endian, texts up to their NUL, records as their bytes.
// - Each message is a record whose members start at the receiver's presets; one
//   field list per record serves the writer and the reader alike.
// - Writers clip a text to its limit; readers keep at most the limit and read the
//   rest up to the NUL, so that a long text never becomes the next fields.
// - A read past the end of the queue leaves the preset; nothing reports it.
// - A livewell block's count is the sender's: the reader keeps only the records the
//   queue holds, read one by one, so that a damaged count allocates nothing.

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/base/net/CaptureRecord.h"

class cStream;

// Client to server.
enum eClientMsg : uint8_t
{
    ClMsgEcho = 128,
    ClMsgUploadData = 129,
    ClMsgUseItem = 130,
    ClMsgTogglePlayerPos = 131,
    ClMsgAskCanChangePos = 132,
    ClMsgRemovePlayerItem = 134,
    ClMsgLureInWater = 135,
    ClMsgReleaseFishFromLivewell = 136,
    ClMsgTestEnd = 137,
    ClMsgToggleCamera = 138,
    ClMsgAddInLivewell = 139,
    ClMsgTestTimeout = 140,
    ClMsgCutLine = 141,
    ClMsgTestTour = 142,
    ClMsgGuideOn = 143,
};

// Server to client.
enum eServerMsg : uint8_t
{
    SvMsgEchoReply = 192,
    SvMsgHUDMessage = 194,
    SvMsgPlayerPos = 195,
    SvMsgCanChangePos = 196,
    SvMsgLureInWater = 197,
    SvMsgFishBite = 198,
    SvMsgCatchInHand = 199,
    SvMsgUpdateLivewell = 200,
    SvMsgDownloadResults = 201,
    SvMsgTerminateTournament = 202,
    SvMsgAskCutLine = 203,
    SvMsgSetTimer = 204,
    SvMsgLoseItem = 205,
    SvMsgHUDVoice = 206,
    SvMsgFishAttack = 207,
    SvMsgFishFight = 208,
    SvMsgFishJump = 209,
    SvMsgFishTask = 210,
};

// The id the engine presets before reading one: no message was read.
constexpr int NO_GAME_MESSAGE = 255;
// Unused ids inside the two ranges.
constexpr int CL_MSG_UNUSED = 133;
constexpr int SV_MSG_EMPTY = 193;

// Text limits in characters, without the NUL.
constexpr int MSG_NAME_LIMIT = 11;
constexpr int MSG_ITEM_LIMIT = 127;
constexpr int MSG_HUD_TEXT_LIMIT = 1023;
constexpr int MSG_VOICE_LIMIT = 9;

// A text field: at most Limit characters and always its NUL.
template <int Limit>
struct tMsgText
{
    static constexpr int LIMIT = Limit;
    char m_sz[Limit + 1] = {};

    void Set(const char* text)
    {
        const size_t length = text ? strnlen(text, Limit) : 0;
        memcpy(m_sz, text ? text : "", length);
        m_sz[length] = 0;
    }
    const char* Get() const { return m_sz; }
};

// The livewell as messages 200 and 201 carry it.
struct tLivewellBlock
{
    float m_fWeight = 0.0f; // pounds
    int32_t m_nCount = 0;   // as sent; m_Fish holds the records read
    std::vector<tCaptureRecord> m_Fish;
};

// The field kinds and their encoding, one at a time.
class cMsgWriter
{
public:
    explicit cMsgWriter(cStream& stream) : m_Stream(stream) {}
    void operator()(const uint8_t& value);
    void operator()(const int32_t& value);
    void operator()(const float& value);
    template <int Limit>
    void operator()(const tMsgText<Limit>& text) { Text(text.m_sz, Limit); }
    void operator()(const tCaptureRecord& record);
    void operator()(const tLivewellBlock& block);

private:
    void Text(const char* text, int limit);
    cStream& m_Stream;
};

class cMsgReader
{
public:
    explicit cMsgReader(cStream& stream) : m_Stream(stream) {}
    void operator()(uint8_t& value);
    void operator()(int32_t& value);
    void operator()(float& value);
    template <int Limit>
    void operator()(tMsgText<Limit>& text) { Text(text.m_sz, Limit); }
    // False, record untouched, when the queue ends inside the record.
    bool Record(tCaptureRecord& record);
    void operator()(tLivewellBlock& block);

private:
    // Reads the bytes when the stream holds them all; else reads nothing.
    bool Take(int size, void* bytes);
    void Text(char* text, int limit);
    cStream& m_Stream;
};

// A message of no payload.
template <uint8_t Id>
struct tMsgEmpty
{
    static constexpr uint8_t ID = Id;
    template <class S, class V>
    static void Fields(S&, V&) {}
};

// One i32, u8 or f32 field under an id, with its preset.
template <uint8_t Id>
struct tMsgInt
{
    static constexpr uint8_t ID = Id;
    int32_t m_nValue = -1;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_nValue); }
};
template <uint8_t Id>
struct tMsgByte
{
    static constexpr uint8_t ID = Id;
    uint8_t m_byValue = 255;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_byValue); }
};

// ---- client to server ----

using tMsgEcho = tMsgInt<ClMsgEcho>;
struct tMsgUploadData
{
    static constexpr uint8_t ID = ClMsgUploadData;
    uint8_t m_byProfile = 255;
    tMsgText<MSG_NAME_LIMIT> m_Name;
    int32_t m_nLure = -1;
    int32_t m_nRod = -1;
    int32_t m_nLine = -1;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_byProfile); v(s.m_Name); v(s.m_nLure); v(s.m_nRod); v(s.m_nLine); }
};
using tMsgUseItem = tMsgInt<ClMsgUseItem>;
using tMsgTogglePlayerPos = tMsgByte<ClMsgTogglePlayerPos>;
using tMsgAskCanChangePos = tMsgByte<ClMsgAskCanChangePos>;
struct tMsgRemovePlayerItem
{
    static constexpr uint8_t ID = ClMsgRemovePlayerItem;
    tMsgText<MSG_ITEM_LIMIT> m_Name;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_Name); }
};
using tMsgClLureInWater = tMsgByte<ClMsgLureInWater>;
using tMsgReleaseFish = tMsgInt<ClMsgReleaseFishFromLivewell>;
using tMsgTestEnd = tMsgEmpty<ClMsgTestEnd>;
using tMsgToggleCamera = tMsgEmpty<ClMsgToggleCamera>;
struct tMsgAddInLivewell
{
    static constexpr uint8_t ID = ClMsgAddInLivewell;
    uint8_t m_byAsk = 255;
    int32_t m_nSpecies = -1;
    float m_fLength = 0.0f; // inches
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_byAsk); v(s.m_nSpecies); v(s.m_fLength); }
};
using tMsgTestTimeout = tMsgEmpty<ClMsgTestTimeout>;
using tMsgCutLine = tMsgEmpty<ClMsgCutLine>;
using tMsgTestTour = tMsgEmpty<ClMsgTestTour>;
using tMsgGuideOn = tMsgInt<ClMsgGuideOn>;

// ---- server to client ----

using tMsgEchoReply = tMsgInt<SvMsgEchoReply>;
struct tMsgHUDMessage
{
    static constexpr uint8_t ID = SvMsgHUDMessage;
    tMsgText<MSG_HUD_TEXT_LIMIT> m_Text;
    int32_t m_nPosition = -1;
    float m_fTime = 0.0f; // seconds shown
    int32_t m_nIcon = -1;
    int32_t m_nFlags = -1;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_Text); v(s.m_nPosition); v(s.m_fTime); v(s.m_nIcon); v(s.m_nFlags); }
};
using tMsgPlayerPos = tMsgByte<SvMsgPlayerPos>;
using tMsgCanChangePos = tMsgByte<SvMsgCanChangePos>;
using tMsgSvLureInWater = tMsgByte<SvMsgLureInWater>;
using tMsgFishBite = tMsgInt<SvMsgFishBite>;
using tMsgCatchInHand = tMsgInt<SvMsgCatchInHand>;
struct tMsgUpdateLivewell
{
    static constexpr uint8_t ID = SvMsgUpdateLivewell;
    tLivewellBlock m_Livewell;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_Livewell); }
};
struct tMsgDownloadResults
{
    static constexpr uint8_t ID = SvMsgDownloadResults;
    int32_t m_nTournament = -1;
    int32_t m_nLineBreaks = -1;
    tLivewellBlock m_Livewell;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_nTournament); v(s.m_nLineBreaks); v(s.m_Livewell); }
};
struct tMsgTerminateTournament
{
    static constexpr uint8_t ID = SvMsgTerminateTournament;
    int32_t m_nTournament = -1;
    int32_t m_nPlace = -1;
    float m_fScore = 0.0f;
    int32_t m_nLineBreaks = -1;
    float m_fMaxScore = 0.0f;
    float m_fMinScore = 0.0f;
    template <class S, class V>
    static void Fields(S& s, V& v)
    {
        v(s.m_nTournament); v(s.m_nPlace); v(s.m_fScore); v(s.m_nLineBreaks); v(s.m_fMaxScore); v(s.m_fMinScore);
    }
};
using tMsgAskCutLine = tMsgEmpty<SvMsgAskCutLine>;
struct tMsgSetTimer
{
    static constexpr uint8_t ID = SvMsgSetTimer;
    float m_fTimeLeft = 0.0f;    // seconds
    float m_fDisplayTime = 0.0f; // seconds
    int32_t m_nFinal = -1;
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_fTimeLeft); v(s.m_fDisplayTime); v(s.m_nFinal); }
};
using tMsgLoseItem = tMsgInt<SvMsgLoseItem>;
struct tMsgHUDVoice
{
    static constexpr uint8_t ID = SvMsgHUDVoice;
    tMsgText<MSG_HUD_TEXT_LIMIT> m_Text;
    tMsgText<MSG_VOICE_LIMIT> m_Voice;
    int32_t m_nPosition = -1;
    float m_fTime = 0.0f;
    int32_t m_nIcon = -1;
    int32_t m_nFlags = -1;
    template <class S, class V>
    static void Fields(S& s, V& v)
    {
        v(s.m_Text); v(s.m_Voice); v(s.m_nPosition); v(s.m_fTime); v(s.m_nIcon); v(s.m_nFlags);
    }
};
struct tMsgFishAttack
{
    static constexpr uint8_t ID = SvMsgFishAttack;
    float m_afPos[3] = { 0.0f, 0.0f, 0.0f };
    int32_t m_nFish = -1; // the fish's slot in the server's entity table
    template <class S, class V>
    static void Fields(S& s, V& v) { v(s.m_afPos[0]); v(s.m_afPos[1]); v(s.m_afPos[2]); v(s.m_nFish); }
};
using tMsgFishFight = tMsgByte<SvMsgFishFight>;
using tMsgFishJump = tMsgByte<SvMsgFishJump>;
using tMsgFishTask = tMsgInt<SvMsgFishTask>;

// The id byte, then the fields.
template <class M>
void WriteMessage(cStream& stream, const M& message)
{
    cMsgWriter writer(stream);
    writer(M::ID);
    M::Fields(message, writer);
}

// The fields of a message whose id was read.
template <class M>
void ReadMessage(cStream& stream, M& message)
{
    cMsgReader reader(stream);
    M::Fields(message, reader);
}

// A message of the stream whose id was read; a default one without a stream.
template <class M>
M ReadMessage(cStream* stream)
{
    M message;
    if (stream)
        ReadMessage(*stream, message);
    return message;
}

// A message on the engine's outgoing stream of the server, queued for the client.
void SvSendToClient(int client, void (*write)(cStream&, const void*), const void* message);
template <class M>
void SvSend(int client, const M& message)
{
    SvSendToClient(client, [](cStream& s, const void* m) { WriteMessage(s, *static_cast<const M*>(m)); }, &message);
}

// A message on the client's outgoing stream, queued for the server.
void ClSendToServer(void (*write)(cStream&, const void*), const void* message);
template <class M>
void ClSend(const M& message)
{
    ClSendToServer([](cStream& s, const void* m) { WriteMessage(s, *static_cast<const M*>(m)); }, &message);
}
