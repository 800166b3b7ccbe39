#pragma once
// A recording effects manager that knows only the effects it is told of: the others
// neither load nor make instances. Each instance carries its effect's name.

#include <cstring>
#include <set>
#include <string>

#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModEmission.h"
#include "support/RecordingFX.h"

namespace test {

class cNamedFXManager : public cRecordingFXManager
{
public:
    // withInput: its instances carry an input modifier.
    void Define(const std::string& name, bool withInput = false)
    {
        m_Known.insert(name);
        if (withInput)
            m_WithInput.insert(name);
    }
    int32_t LoadFX(const char* name) override
    {
        if (!name || !m_Known.count(name))
            return 0;
        return cRecordingFXManager::LoadFX(name);
    }
    cFXBase* CreateFX(const char* name) override
    {
        if (!name || !m_Known.count(name))
            return nullptr;
        cFXBase* fx = cRecordingFXManager::CreateFX(name);
        strncpy(fx->name, name, sizeof(fx->name) - 1);
        if (m_WithInput.count(name)) {
            fx->classId = CLASSID_CFXPS;
            FXModsAttach(fx, new cModInput);
        }
        return fx;
    }
    // How many instances of the effect were made.
    int Made(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : m_Calls)
            count += call == "CreateFX " + name ? 1 : 0;
        return count;
    }

private:
    std::set<std::string> m_Known;
    std::set<std::string> m_WithInput;
};

} // namespace test
