#pragma once
// Every name the console knows is a slot: a typed variable or a bound function.

#include <cstddef>
#include <cstdint>

class cConsole;

enum eSlotType : int32_t
{
    SLOT_VARIABLE = 1,
    SLOT_FUNCTION = 2,
};

enum eSlotFlags : uint32_t
{
    SLOT_HIDDEN = 1,           // not listed by help, not offered by completion
    SLOT_READONLY = 2,         // a restricted (user) line may not set it
    SLOT_LATCH_PENDING = 8,    // assignments go to the latch until it is applied
    SLOT_LATCHED = 16,         // cConsole::Latch applies the pending latch
    SLOT_DEVELOPER = 32,       // visible to user lines only in developer mode
    SLOT_CHEAT = 64,           // visible to user lines only in cheat mode
    SLOT_SAVE = 128,           // written into the console configuration
    SLOT_NOTIFY = 256,         // every change runs "sv_varchaged"
    SLOT_HAS_MIN = 512,
    SLOT_HAS_MAX = 1024,
    SLOT_NO_ARG_LOOKUP = 2048, // carried by "addvar"; nothing depends on it
};

// Texts held by slots come from the counted allocator and are released with SafeFree.
char* ConsoleStrDup(const char* text);
char* MakeString(const char* text);
void ReleaseString(char** text);

class cConsoleSlot
{
public:
    cConsoleSlot(const char* name, int slotType);
    virtual ~cConsoleSlot();
    cConsoleSlot(const cConsoleSlot&) = delete;
    cConsoleSlot& operator=(const cConsoleSlot&) = delete;

    virtual void SetName(const char* name);
    virtual void SetComment(const char* comment);
    // Takes a value (variable) or the arguments (function) from text.
    virtual void Scan(const char* text) {}
    // Writes the value (variable) or the name (function) at the start of buffer, cut to size.
    virtual void Print(char* buffer, size_t size) {}
    virtual void ResetToDefault() {}
    virtual void SetNumber(float value) {}
    virtual void SetString(const char* text) {}
    virtual float GetNumber() { return 0.0f; }
    virtual const char* GetString() { return nullptr; }

    const char* GetName() const { return m_pName; }
    const char* GetComment() const { return m_pComment; }
    uint32_t GetFlags() const { return m_nFlags; }
    void AddFlags(uint32_t flags) { m_nFlags |= flags; }
    void ClearFlags(uint32_t flags) { m_nFlags &= ~flags; }
    bool HasFlags(uint32_t flags) const { return (m_nFlags & flags) == flags; }
    int GetSlotType() const { return m_nSlotType; }
    cConsole* GetConsole() const { return m_pConsole; }
    void SetConsole(cConsole* console) { m_pConsole = console; }

protected:
    cConsole* m_pConsole;
    char* m_pName;
    char* m_pComment;
    uint32_t m_nFlags;
    int32_t m_nSlotType;
};

// The variable interface; the typed variables are in ConsoleVar.h.
class cConsoleVar : public cConsoleSlot
{
public:
    explicit cConsoleVar(const char* name) : cConsoleSlot(name, SLOT_VARIABLE) {}

    virtual void ScanRangeMin(const char* text) {}
    virtual void ScanRangeMax(const char* text) {}
    virtual void PrintRangeMin(char* buffer, size_t size) {}
    virtual void PrintRangeMax(char* buffer, size_t size) {}
    virtual void UpdateFromLatch() {}
    virtual void ScanLatch(const char* text) {}
    virtual void PrintLatch(char* buffer, size_t size) {}
    virtual void ScanDefault(const char* text) {}
    virtual void PrintDefault(char* buffer, size_t size) {}
    // Writes the type name ("int", "string", ...); the buffer holds at least 8 characters.
    virtual void GetTypeName(char* buffer) {}
    // The integer value as a 32-bit word (char sign-extended, byte and word zero-extended),
    // the float's bits, or the address of a string's own text.
    virtual uintptr_t GetRawValue() { return 0; }
    virtual void LinkWithVar(void* variable, int mode) {}

    // Runs "sv_varchaged" at once when the variable carries SLOT_NOTIFY.
    void NotifyChangedValue();

    // Set for variables that the "addvar" command created and no code has registered:
    // only those may be deleted by "delvar", since code keeps pointers to its own.
    bool IsConsoleCreated() const { return m_bConsoleCreated; }
    void SetConsoleCreated(bool created) { m_bConsoleCreated = created; }

private:
    bool m_bConsoleCreated = false;
};
