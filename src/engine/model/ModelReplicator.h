#pragma once
// The registry of model component classes. Each class registers one static
// replicator (type name, factory, parent) before main; model files and saved
// games store the low 16 bits of the name's StringCrc32 in front of an object.

#include <cstdint>

class cModelFileLoad;
class cModelFileSave;
class cStream;

// Reflected CRC-32, polynomial 0xEDB88320, start 0xFFFFFFFF, not inverted.
constexpr uint32_t StringCrc32(const char* text)
{
    uint32_t value = 0xFFFFFFFFu;
    for (; text && *text; ++text) {
        uint32_t x = (uint8_t(*text) ^ value) & 0xFF;
        for (int i = 0; i < 8; i++)
            x = (x & 1) ? (x >> 1) ^ 0xEDB88320u : x >> 1;
        value = (value >> 8) ^ x;
    }
    return value;
}

class cModelReplicator;

// The table of replicators; the process-wide one is built on first use.
class cModelReplicatorTable
{
public:
    static constexpr uint32_t MAX_REPLICATORS = 256;

    // False, with the message in text, when the table is full.
    bool Register(cModelReplicator* replicator, char* text, uint32_t textSize);
    const cModelReplicator* Find(const char* typeName) const;
    const cModelReplicator* Find(uint16_t typeId) const;
    uint32_t GetCount() const { return m_nCount; }
    // The entry in registration order; null past the count.
    const cModelReplicator* At(uint32_t index) const { return index < m_nCount ? m_apEntries[index] : nullptr; }

    static cModelReplicatorTable& Global();

private:
    cModelReplicator* m_apEntries[MAX_REPLICATORS] = {};
    uint32_t m_nCount = 0;
};

class cModelReplicator
{
public:
    using tFactory = void* (*)();

    // Registers in the process-wide table, or in the table given (tests). A
    // full process-wide table stops the program with a line on standard error:
    // it fills before main, before the log exists.
    cModelReplicator(const char* typeName, tFactory factory, const cModelReplicator* parent,
                     cModelReplicatorTable* table = nullptr);

    const char* GetName() const { return m_pszTypeName; }
    uint16_t GetTypeId() const { return m_nTypeId; }
    const cModelReplicator* GetParent() const { return m_pParent; }
    void* CreateInstance() const { return m_pfnFactory ? m_pfnFactory() : nullptr; }
    bool IsKindOf(const char* typeName) const;
    bool IsKindOf(const cModelReplicator* other) const;
    bool operator==(const cModelReplicator& other) const { return m_nTypeId == other.m_nTypeId; }
    bool operator!=(const cModelReplicator& other) const { return m_nTypeId != other.m_nTypeId; }
    void WriteType(cStream* stream) const;
    void WriteType(cModelFileSave* file) const;

    static const cModelReplicator* Find(const char* typeName) { return cModelReplicatorTable::Global().Find(typeName); }
    static const cModelReplicator* Find(uint16_t typeId) { return cModelReplicatorTable::Global().Find(typeId); }
    static uint32_t GetCount() { return cModelReplicatorTable::Global().GetCount(); }

private:
    const cModelReplicator* m_pParent;
    const char* m_pszTypeName;
    tFactory m_pfnFactory;
    uint16_t m_nTypeId;
};

#define MODEL_REPLICATOR(TYPE) (&TYPE::s_Replicator)

// In a derived model component class: its replicator, its factory (defined with
// the replicator in its source) and the slot that answers the replicator.
#define DECLARE_MODEL_CLASS()          \
    static cModelReplicator s_Replicator; \
    static void* CreateModel();        \
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }

// In a family's root, after its destructor: the slots every root opens with, in
// this order.
#define DECLARE_MODEL_ROOT_SLOTS()                                                  \
    virtual void Destroy();                                                         \
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; } \
    virtual bool Load(cModelFileLoad* file);                                        \
    virtual bool Save(cModelFileSave* file);

// The type queries of a family's root, answered from its GetReplicator slot:
// Root derives from cReplicatedKind<Root>.
template <class Root>
class cReplicatedKind
{
public:
    const char* GetClassType() const { return Self().GetReplicator()->GetName(); }
    bool IsKindOf(const char* typeName) const { return Self().GetReplicator()->IsKindOf(typeName); }
    bool IsKindOf(const cModelReplicator* replicator) const { return Self().GetReplicator()->IsKindOf(replicator); }

private:
    const Root& Self() const { return static_cast<const Root&>(*this); }
};

// Reports a replicator outside the family asked for.
void ReportWrongModelKind();

// Creation within a family: a replicator of another family asserts and gives
// null, also when the assertion is continued.
template <class TYPE>
TYPE* CreateInstance(const cModelReplicator* pRepl)
{
    if (!pRepl)
        return nullptr;
    if (!pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))) {
        ReportWrongModelKind();
        return nullptr;
    }
    return static_cast<TYPE*>(pRepl->CreateInstance());
}

template <class TYPE>
TYPE* CreateInstanceByName(const char* typeName)
{
    return CreateInstance<TYPE>(cModelReplicator::Find(typeName));
}

template <class TYPE>
TYPE* CreateInstanceById(uint16_t typeId)
{
    return CreateInstance<TYPE>(cModelReplicator::Find(typeId));
}

// Reads the type id from the file, then creates by it.
uint16_t ReadModelTypeId(cModelFileLoad* file);
template <class TYPE>
TYPE* CreateInstanceFromFile(cModelFileLoad* file)
{
    return CreateInstanceById<TYPE>(ReadModelTypeId(file));
}

template <class TYPE>
TYPE* CreateInstanceLike(TYPE* object)
{
    return object ? CreateInstance<TYPE>(object->GetReplicator()) : nullptr;
}
