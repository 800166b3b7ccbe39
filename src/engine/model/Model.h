#pragma once
// A model instance. Stand-in until the model subsystem lands: what a saved game
// writes and reads of a model.

class cStream;

class cModel
{
public:
    virtual ~cModel() = default;

    // The instance's own state in a saved game.
    virtual int Save(cStream* stream) { return 1; }
    virtual int Load(cStream* stream) { return 1; }

    void SetSavedOwner(void* owner) { m_pSavedOwner = owner; }

    const char* m_pszFileName = nullptr;
    void* m_pSavedOwner = nullptr;
};
