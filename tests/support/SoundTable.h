#pragma once
// A sound manager double that keeps prototypes and sources as plain records, for
// tests of the game code that drives sounds by name and by handle:
// - Prototypes are the names DefineSound made known, found without regard to case
//   and counted by LoadSound and ReleaseSound; an unknown name gives -1. The last
//   release deletes the prototype's sources.
// - Sources and listeners share one table of handles (the lowest free first, at
//   most 512). A source keeps its prototype, whether it is stopped (also before
//   its first Play), its position, its first parameter, the disposable flag
//   (property 5) and the playing flag (property 25, which nothing here sets).
// - Update, and so Refresh3d, deletes every stopped disposable source.

#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/sound/SndManagerBase.h"
#include "engine/sound/SndProperty.h"

namespace test {

class cSoundTable : public cSndManagerBase
{
public:
    struct tSource
    {
        int m_nProto;
        bool m_bStopped;
        bool m_bDisposable;
        bool m_bPlayingFlag;
        float m_fParam1;
        tVect3 m_vPosition;
    };

    using cSndManagerBase::Stop;

    void DefineSound(const char* name)
    {
        if (name && *name && Find(name) < 0)
            m_Sounds.push_back(tSound{ name, 0 });
    }
    int LoadSound(const char* name) override
    {
        const int proto = name ? Find(name) : -1;
        if (proto >= 0)
            ++m_Sounds[size_t(proto)].m_nRefs;
        return proto;
    }
    void ReleaseSound(int proto) override
    {
        if (!Loaded(proto) || --m_Sounds[size_t(proto)].m_nRefs > 0)
            return;
        for (tHandle& entry : m_Handles)
            if (entry.m_nKind == HANDLE_SOURCE && entry.m_Source.m_nProto == proto)
                entry = tHandle{};
    }
    int NewSource(int proto) override
    {
        const int handle = Loaded(proto) ? FreeHandle() : -1;
        if (handle >= 0) {
            m_Handles[size_t(handle)].m_nKind = HANDLE_SOURCE;
            m_Handles[size_t(handle)].m_Source = tSource{ proto, true, false, false, 0.0f, g_vZero };
        }
        return handle;
    }
    void DeleteSource(int handle) override
    {
        if (Source(handle))
            m_Handles[size_t(handle)] = tHandle{};
    }
    int NewListener() override
    {
        const int handle = FreeHandle();
        if (handle >= 0)
            m_Handles[size_t(handle)].m_nKind = HANDLE_LISTENER;
        return handle;
    }
    void DeleteListener(int handle) override
    {
        if (handle >= 0 && size_t(handle) < m_Handles.size() && m_Handles[size_t(handle)].m_nKind == HANDLE_LISTENER)
            m_Handles[size_t(handle)] = tHandle{};
    }
    bool Play(int handle) override
    {
        tSource* source = Source(handle);
        if (source)
            source->m_bStopped = false;
        return source != nullptr;
    }
    bool Stop(int handle, int immediate) override
    {
        tSource* source = Source(handle);
        if (!source)
            return false;
        source->m_bStopped = true;
        source->m_bPlayingFlag = false;
        if (source->m_bDisposable)
            m_Handles[size_t(handle)] = tHandle{};
        return true;
    }
    bool IsPlaying(int handle) override
    {
        const tSource* source = Source(handle);
        return source && !source->m_bStopped;
    }
    bool Set_tVect3(int handle, int property, const tVect3& value) override
    {
        tSource* source = Source(handle);
        if (source && property == SNDPROP_POSITION)
            source->m_vPosition = value;
        return source != nullptr;
    }
    bool Set_float(int handle, int property, float value) override
    {
        tSource* source = Source(handle);
        if (!source)
            return false;
        if (property == SNDPROP_DISPOSABLE)
            source->m_bDisposable = value == 1.0f;
        else if (property == SNDPROP_PARAM1)
            source->m_fParam1 = value;
        return true;
    }
    bool Get_float(int handle, int property, float* out) override
    {
        const tSource* source = Source(handle);
        if (!source || !out)
            return false;
        if (property == SNDPROP_STATE)
            *out = source->m_bPlayingFlag ? 1.0f : 0.0f;
        return true;
    }
    int Refresh3d(int) override
    {
        Update();
        return 1;
    }
    void Update()
    {
        for (tHandle& entry : m_Handles)
            if (entry.m_nKind == HANDLE_SOURCE && entry.m_Source.m_bStopped && entry.m_Source.m_bDisposable)
                entry = tHandle{};
    }

    const tSource* GetSource(int handle) const { return const_cast<cSoundTable*>(this)->Source(handle); }
    int GetSourceCount() const
    {
        int count = 0;
        for (const tHandle& entry : m_Handles)
            count += entry.m_nKind == HANDLE_SOURCE ? 1 : 0;
        return count;
    }

private:
    static constexpr size_t MAX_HANDLES = 512;
    enum eHandleKind : int { HANDLE_FREE = 0, HANDLE_SOURCE = 1, HANDLE_LISTENER = 2 };
    struct tHandle
    {
        int m_nKind = HANDLE_FREE;
        tSource m_Source{};
    };
    struct tSound
    {
        std::string m_Name;
        int m_nRefs;  // 0: defined, not loaded
    };

    int Find(const char* name) const
    {
        for (size_t i = 0; i < m_Sounds.size(); ++i)
            if (strcasecmp(m_Sounds[i].m_Name.c_str(), name) == 0)
                return int(i);
        return -1;
    }
    bool Loaded(int proto) const { return proto >= 0 && size_t(proto) < m_Sounds.size() && m_Sounds[size_t(proto)].m_nRefs > 0; }
    int FreeHandle()
    {
        for (size_t i = 0; i < m_Handles.size(); ++i)
            if (m_Handles[i].m_nKind == HANDLE_FREE)
                return int(i);
        if (m_Handles.size() >= MAX_HANDLES)
            return -1;
        m_Handles.emplace_back();
        return int(m_Handles.size()) - 1;
    }
    tSource* Source(int handle)
    {
        if (handle < 0 || size_t(handle) >= m_Handles.size() || m_Handles[size_t(handle)].m_nKind != HANDLE_SOURCE)
            return nullptr;
        return &m_Handles[size_t(handle)].m_Source;
    }

    std::vector<tHandle> m_Handles;
    std::vector<tSound> m_Sounds;
};

} // namespace test
