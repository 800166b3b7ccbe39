// The device driver's reverb environments: named presets loaded from and saved
// to environment scripts, found by name, counted by reference, and the morph of
// the listener from one preset to the next.

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/lua/LuaApi.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndEnvironment.h"
#include "engine/sound/SndProperty.h"
#include "platform/audio/Device.h"

using namespace platform::audio;

namespace {

// Keeps the driver's reverb presets and moves the listener between them. Loading runs a script
// once so that its functions become globals, then picks the function names out of the same text
// and calls each with m_nCurrentPreset set to the preset it must fill; the script's Set calls come
// back through s_Set to func_Set. One field table drives both reading and writing.
// SwitchEnvironment sends a preset at once or notes a start point, from which MorphEnvironment
// blends over one unit of the driver's clock. Set3 and Get3 exchange the listener record with the
// device directly.
constexpr int kLuaStack = 128;
// Scripts are a few kilobytes; a larger file is not one.
constexpr int64_t kMaxEnvironmentScript = 4 * 1024 * 1024;

// The kind picks the text format and how many bytes are copied at the field's offset. Signed and
// unsigned share a parser but print differently; a vector is three floats in one string.
enum eFieldKind
{
    FIELD_UNSIGNED,
    FIELD_FLOAT,
    FIELD_SIGNED,
    FIELD_VECTOR,
};

// One row ties the name used in scripts to the field's place in the record, so StoreField and
// WriteField need no code per field.
struct tField
{
    const char* m_pszName;
    size_t m_nOffset;
    eFieldKind m_eKind;
};

// The member's name is also its name in scripts: renaming a member of the record changes the
// script format, and scripts saved before would no longer set that field.
#define FIELD(name, kind) { #name, offsetof(tEaxListenerProperties, name), kind }
// In the record's order, which is the order a saved script writes them in.
const tField kFields[] = {
    FIELD(ulEnvironment, FIELD_UNSIGNED),
    FIELD(flEnvironmentSize, FIELD_FLOAT),
    FIELD(flEnvironmentDiffusion, FIELD_FLOAT),
    FIELD(lRoom, FIELD_SIGNED),
    FIELD(lRoomHF, FIELD_SIGNED),
    FIELD(lRoomLF, FIELD_SIGNED),
    FIELD(flDecayTime, FIELD_FLOAT),
    FIELD(flDecayHFRatio, FIELD_FLOAT),
    FIELD(flDecayLFRatio, FIELD_FLOAT),
    FIELD(lReflections, FIELD_SIGNED),
    FIELD(flReflectionsDelay, FIELD_FLOAT),
    FIELD(vReflectionsPan, FIELD_VECTOR),
    FIELD(lReverb, FIELD_SIGNED),
    FIELD(flReverbDelay, FIELD_FLOAT),
    FIELD(vReverbPan, FIELD_VECTOR),
    FIELD(flEchoTime, FIELD_FLOAT),
    FIELD(flEchoDepth, FIELD_FLOAT),
    FIELD(flModulationTime, FIELD_FLOAT),
    FIELD(flModulationDepth, FIELD_FLOAT),
    FIELD(flAirAbsorptionHF, FIELD_FLOAT),
    FIELD(flHFReference, FIELD_FLOAT),
    FIELD(flLFReference, FIELD_FLOAT),
    FIELD(flRoomRolloffFactor, FIELD_FLOAT),
    FIELD(ulFlags, FIELD_UNSIGNED),
};
#undef FIELD
// This counts the table's rows: a new field needs its own row here and a higher number.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 24, "every field of the listener record");

// Ignores case, so "Cave" finds "CAVE". The lengths are compared first, which keeps both indexes
// in range, and the casts keep negative characters away from tolower, which is undefined for them.
bool SameName(const std::string& a, const char* b)
{
    const size_t length = strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A name the script's global table can hold a function under and be called by.
bool IsIdentifier(const std::string& name)
{
    // "2cave" is refused for its leading digit, while "cave_2" passes.
    if (name.empty() || isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Separators are dropped and everything between them is kept: function Cave() Set("lRoom",
// "-1000"); gives function, Cave, Set, lRoom, -1000 and a lone semicolon. Comments and strings are
// not told apart from code.
std::vector<std::string> Tokens(const char* text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char* c = text;; ++c) {
        // The terminator counts as a separator, so a last token that runs up to the end of the
        // text is still stored before the return.
        if (*c == '\0' || strchr(" \t\r\n(),\"", *c)) {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
            if (*c == '\0')
                return tokens;
        } else {
            token += *c;
        }
    }
}

bool IsFunctionKeyword(const std::string& token)
{
    return SameName(token, "function");
}

// The file's text, terminated, and its length: a NUL inside is the interpreter's to refuse.
char* ReadScript(cFile* file, size_t* length)
{
    // Null means a size out of range or no memory. Otherwise the caller owns the array and frees
    // it with delete[].
    const int64_t size = file->GetSize();
    if (size < 0 || size > kMaxEnvironmentScript)
        return nullptr;
    // The extra byte holds the terminator, so an empty file gives a valid empty text of length 0
    // and not null.
    char* text = new (std::nothrow) char[size_t(size) + 1];
    if (!text)
        return nullptr;
    // A short read shortens the length and the terminator follows the last byte read; a failed
    // read counts as an empty text.
    const int64_t read = size ? file->Read(text, size) : 0;
    *length = size_t(read > 0 ? read : 0);
    text[*length] = '\0';
    return text;
}

// The engine's record and the platform's are one record but for the pans' type,
// three floats either way: the bytes are the same.
static_assert(sizeof(tVect3) == sizeof(float[3]) && alignof(tVect3) == alignof(float[3]));
// Copying the record with memcpy is only defined while it stays trivially copyable.
static_assert(std::is_trivially_copyable_v<tEaxListenerProperties>);
// Copies bytes instead of casting the reference, which would break the aliasing rules. The size
// check stops the build if only one of the two records grows.
template <class tTo, class tFrom> tTo CopyListener(const tFrom& f)
{
    static_assert(sizeof(tTo) == sizeof(tFrom));
    tTo t;
    std::memcpy(&t, &f, sizeof t);
    return t;
}

tReverbListener ReverbOf(const tEaxListenerProperties& p)
{
    return CopyListener<tReverbListener>(p);
}

tEaxListenerProperties PropertiesOf(const tReverbListener& r)
{
    return CopyListener<tEaxListenerProperties>(r);
}

// The record is read and written through bytes of its own type: the offsets
// come from offsetof on that type.
// False when the text does not begin with a number of the field's kind (the field is then
// left as it was).
bool StoreField(tEaxListenerProperties& p, const tField& field, const char* value)
{
    char* at = reinterpret_cast<char*>(&p) + field.m_nOffset;
    switch (field.m_eKind) {
    case FIELD_FLOAT: {
        // sscanf reads a leading number and ignores what follows it, so "1.5x" stores 1.5.
        float f = 0.0f;
        if (sscanf(value, "%f", &f) != 1)
            return false;
        memcpy(at, &f, sizeof f);
        return true;
    }
    case FIELD_UNSIGNED:
    case FIELD_SIGNED: {
        int n = 0;
        if (sscanf(value, "%d", &n) != 1)
            return false;
        memcpy(at, &n, sizeof n);
        return true;
    }
    case FIELD_VECTOR: {
        // Starting from the stored vector lets a short text change only its first components:
        // "0.5" over (0, 0, 1) gives (0.5, 0, 1). When nothing reads, the same values are written
        // back.
        tVect3 v;
        memcpy(&v, at, sizeof v);
        const int read = sscanf(value, "%f %f %f", &v.x, &v.y, &v.z);
        memcpy(at, &v, sizeof v);
        return read >= 1;
    }
    }
    return false;
}

// The first value of the preset being run that did not read, for its refusal.
std::string s_SetFault;

// Writes one line in the form that func_Set reads back, such as Set("lRoom", "-1000"); with a
// vector's components parted by spaces, as StoreField scans them.
void WriteField(FILE* out, const tEaxListenerProperties& p, const tField& field)
{
    const char* at = reinterpret_cast<const char*>(&p) + field.m_nOffset;
    PakFprintf(out, "\tSet(\"%s\", \"", field.m_pszName);
    switch (field.m_eKind) {
    case FIELD_FLOAT: {
        float f;
        memcpy(&f, at, sizeof f);
        // Six decimals are kept, so a value of 0.0000004 is saved as zero.
        PakFprintf(out, "%f", double(f));
        break;
    }
    case FIELD_UNSIGNED: {
        uint32_t u;
        memcpy(&u, at, sizeof u);
        PakFprintf(out, "%u", u);
        break;
    }
    case FIELD_SIGNED: {
        int32_t n;
        memcpy(&n, at, sizeof n);
        PakFprintf(out, "%d", n);
        break;
    }
    case FIELD_VECTOR: {
        tVect3 v;
        memcpy(&v, at, sizeof v);
        PakFprintf(out, "%f %f %f", double(v.x), double(v.y), double(v.z));
        break;
    }
    }
    PakFprintf(out, "\");\n");
}

} // namespace

const cSndDrvDS::cPreset* cSndDrvDS::GetPreset(int preset) const
{
    return preset >= 0 && preset < m_Presets.GetCount() ? m_Presets[preset] : nullptr;
}

// Deleted presets leave holes, so this is no upper bound for an index: with slots 0 and 2 filled
// the count is 2, yet 2 is a valid preset.
int cSndDrvDS::GetPresetCount() const
{
    int count = 0;
    for (int i = 0; i < m_Presets.GetCount(); ++i)
        if (m_Presets[i])
            ++count;
    return count;
}

// The first match in slot order wins. The name must not be null, since SameName measures it.
int cSndDrvDS::FindPreset(const char* name) const
{
    for (int i = 0; i < m_Presets.GetCount(); ++i)
        if (m_Presets[i] && SameName(m_Presets[i]->m_Name, name))
            return i;
    return -1;
}

// Takes a reference on a preset that exists and creates none. An unknown or null name gives -1,
// with nothing for DeleteEnvironment to release.
int cSndDrvDS::LoadEnvironment(const char* name)
{
    guard(cSndDrvDS::LoadEnvironment);
    const int found = name ? FindPreset(name) : -1;
    if (found >= 0)
        ++m_Presets[found]->m_nReferences;
    return found;
    unguard;
}

int cSndDrvDS::LoadEnvironment(const char* name, const tEaxListenerProperties* properties)
{
    guard(cSndDrvDS::LoadEnvironment);
    if (!name)
        return -1;
    int index = FindPreset(name);
    if (index >= 0) {
        // An existing preset gains a reference here, while a new one keeps the count it was built
        // with.
        ++m_Presets[index]->m_nReferences;
    } else {
        index = m_Presets.FindFree();
        cPreset* preset = index >= 0 ? new (std::nothrow) cPreset(name) : nullptr;
        if (!preset) {
            Printf(CH_DS, "TOO MANY ENV TYPES\n");
            return -1;
        }
        m_Presets[index] = preset;
        // Making the new preset current directs later func_Set calls to it.
        m_nCurrentPreset = index;
    }
    // This overwrites an existing preset too, so everyone who shares the name gets the new values.
    if (properties)
        m_Presets[index]->m_Properties = *properties;
    return index;
    unguard;
}

void cSndDrvDS::DeleteEnvironment(int preset)
{
    guard(cSndDrvDS::DeleteEnvironment);
    if (!GetPreset(preset))
        return;
    // Only the last release frees the preset. The slot is then cleared so that FindFree can hand
    // it out again; an active index left on it reads as null through GetPreset.
    if (--m_Presets[preset]->m_nReferences <= 0) {
        delete m_Presets[preset];
        m_Presets[preset] = nullptr;
    }
    unguard;
}

// Stands in for script functions that have no effect here, so that a script calling them still
// runs. Zero is the number of results given to Lua.
int cSndDrvDS::s_NullFunc(lua_State*)
{
    return 0;
}

int cSndDrvDS::s_Set(lua_State* L)
{
    // The driver rides above the script's arguments as the closure's one upvalue.
    const int top = lua_gettop(L);
    auto* driver = static_cast<cSndDrvDS*>(lua_touserdata(L, top));
    // Three entries are the two arguments plus the driver. lua_isstring accepts numbers as well,
    // so Set("lRoom", -1000) works without quotes.
    if (!driver || top < 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return 0;
    driver->func_Set(lua_tostring(L, 1), lua_tostring(L, 2));
    return 0;
}

void cSndDrvDS::func_Set(const char* field, const char* value)
{
    cPreset* preset = m_nCurrentPreset >= 0 && m_nCurrentPreset < m_Presets.GetCount()
                          ? m_Presets[m_nCurrentPreset]
                          : nullptr;
    // 75 characters and the terminator just fill the 76-byte copy below. Longer input is dropped
    // without a fault being noted.
    if (!preset || !field || !value || strlen(field) > 31 || strlen(value) > 75)
        return;
    char text[76];
    snprintf(text, sizeof text, "%s", value);
    // Commas become spaces so that "0,0,1" matches the vector's scan format.
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = ' ';
    tEaxListenerProperties& p = preset->m_Properties;
    for (const tField& entry : kFields) {
        // Field names match by exact case, unlike preset names, and an unknown field is passed
        // over silently.
        if (!strcmp(entry.m_pszName, field)) {
            // Only the first fault is kept; LoadEnvironmentScript refuses the preset for it once
            // the function has returned.
            if (!StoreField(p, entry, text) && s_SetFault.empty())
                s_SetFault = std::string("its ") + field + " '" + value + "' is not a number";
            break;
        }
    }
    // The reverb's modulation is held where the devices sound alike.
    if (!(p.flModulationDepth >= 0.3f))
        p.flModulationDepth = 0.3f;
    if (p.flModulationDepth > 1.0f)
        p.flModulationDepth = 1.0f;
    // Written as a negation so that NaN is caught too and becomes 1.0. These limits run after each
    // accepted call, whichever field it named.
    if (!(p.flModulationTime >= 1.0f))
        p.flModulationTime = 1.0f;
    if (p.flModulationTime > 4.0f)
        p.flModulationTime = 4.0f;
}

// lua_call returns 0 on success, so a name that holds no function gives false like an error inside
// one.
bool cSndDrvDS::RunPresetFunction(lua_State* L, const std::string& name)
{
    lua_getglobal(L, name.c_str());
    return lua_call(L, 0, 0) == 0;
}

// Returns 1 when the script was gone through, but also when it could not be opened, read or run; 0
// when a preset's function failed; -1 when there was no slot or memory for a preset.
int cSndDrvDS::LoadEnvironmentScript(const char* fileName)
{
    guard(cSndDrvDS::LoadEnvironmentScript);
    if (!fileName)
        return 1;
    cFile* file = g_pFileManager ? g_pFileManager->Open(fileName, FILE_MODE_READ) : nullptr;
    if (!file) {
        Printf(CH_DS, "File '%s' has not been found\n", fileName);
        return 1;
    }
    size_t length = 0;
    char* text = ReadScript(file, &length);
    g_pFileManager->Close(&file);
    if (!text) {
        Printf(CH_DS, "File '%s' has not been found\n", fileName);
        return 1;
    }
    lua_State* L = lua_open(kLuaStack);
    const struct
    {
        const char* m_pszName;
        lua_CFunction m_pfn;
    } bindings[] = { { "Set", s_Set }, { "LoadScript", s_NullFunc }, { "Type", s_NullFunc } };
    // The bindings must exist before the script runs. Each closure carries this driver, which is
    // how the static s_Set reaches the instance.
    for (const auto& binding : bindings) {
        lua_pushuserdata(L, this);
        lua_pushcclosure(L, binding.m_pfn, 1);
        lua_setglobal(L, binding.m_pszName);
    }
    int result = 1;
    // Running the text only defines the presets' functions; they are called one by one below. No
    // preset has been added yet, so a failure needs no undoing.
    if (lua_dobuffer(L, text, length, fileName) != 0) {
        lua_close(L);
        delete[] text;
        return 1;
    }
    const std::vector<std::string> tokens = Tokens(text);
    int presets = 0;
    // Stopping one short keeps the name lookup in range when the text ends with the word
    // "function".
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!IsFunctionKeyword(tokens[i]))
            continue;
        const std::string& name = tokens[++i];
        // "function t.m()" defines no global of that name: calling it would fail.
        if (!IsIdentifier(name)) {
            Printf(CH_DS, "'%s' in %s is not a preset name: skipped\n", name.c_str(), fileName);
            continue;
        }
        // Refused presets count as well, so the message after the loop is for scripts that name
        // none at all.
        ++presets;
        // A script loaded again (a new level, a resumed driver) refills its presets in place.
        const int existing = FindPreset(name.c_str());
        const int index = existing >= 0 ? existing : m_Presets.FindFree();
        if (index < 0) {
            result = -1;
            break;
        }
        // A copy of the old values, put back if the reloaded function fails or gives bad ones.
        tEaxListenerProperties before = {};
        if (existing >= 0) {
            before = m_Presets[index]->m_Properties;
        } else {
            cPreset* preset = new (std::nothrow) cPreset(name.c_str());
            if (!preset) {
                result = -1;
                break;
            }
            // Fields a hand-written script leaves out keep the generic environment's values.
            InitEnvironment(&preset->m_Properties);
            m_Presets[index] = preset;
        }
        // func_Set writes to whatever preset this names, so it must be set before the function
        // runs.
        m_nCurrentPreset = index;
        // Without this a fault of the preceding preset would be blamed on this one.
        s_SetFault.clear();
        const bool ran = RunPresetFunction(L, name);
        // A failed run is left to the branch further down. Otherwise a value that did not read is
        // reported first, and only then is the finished record checked as a whole.
        const std::string fault = !ran                  ? std::string()
                                  : !s_SetFault.empty() ? s_SetFault
                                                        : EnvironmentFault(m_Presets[index]->m_Properties);
        if (!fault.empty()) {
            // A damaged preset is heard not at all: a zone naming it keeps the environment it is entered in.
            Printf(CH_DS, "%s: reverb preset '%s' refused: %s\n", fileName, name.c_str(), fault.c_str());
            if (existing >= 0) {
                m_Presets[index]->m_Properties = before;
            } else {
                delete m_Presets[index];
                m_Presets[index] = nullptr;
            }
            continue;
        }
        // Unlike a refused preset, a failing function ends the loading. Presets filled earlier
        // stay.
        if (!ran) {
            if (existing >= 0) {
                m_Presets[index]->m_Properties = before;
            } else {
                delete m_Presets[index];
                m_Presets[index] = nullptr;
            }
            Printf(CH_DS, "Error in %s\n", fileName);
            result = 0;
            break;
        }
    }
    if (result == 1 && presets == 0)
        Printf(CH_DS, "%s is refused: it defines no reverb preset\n", fileName);
    lua_close(L);
    delete[] text;
    return result;
    unguard;
}

int cSndDrvDS::SaveEnvironmentScript(const char* fileName)
{
    guard(cSndDrvDS::SaveEnvironmentScript);
    // Names come from scripts and the console: only a relative one under the game's directory is written.
    if (!fileName || !IoToolIsSafeOutputName(fileName))
        return 0;
    FILE* out = PakFopen(fileName, "wt");
    if (!out)
        return 0;
    PakFprintf(out, "--File generated by the VedIdoziv\n");
    // These globals give the Type calls below a defined argument when the script is loaded again.
    PakFprintf(out, "SOUND_ENVIRONMENTSOUND = 0;\nSOUND_ENVIRONMENTREVERB = 1;\nSOUND_OTHER = 2;\n");
    for (int i = 0; i < m_Presets.GetCount(); ++i) {
        const cPreset* preset = m_Presets[i];
        if (!preset)
            continue;
        PakFprintf(out, "\nfunction %s()\n", preset->m_Name.c_str());
        PakFprintf(out, "Type(SOUND_ENVIRONMENTREVERB);\n");
        for (const tField& field : kFields)
            WriteField(out, preset->m_Properties, field);
        PakFprintf(out, "end\n");
    }
    PakFclose(out);
    return 1;
    unguard;
}

void cSndDrvDS::SendListenerProperties(const tEaxListenerProperties& properties)
{
    const int32_t result = m_pDirectSound ? m_pDirectSound->SetReverb(ReverbOf(properties)) : DSERR_UNINITIALIZED;
    if (Failed(result))
        Printf(CH_DS, "Error: %s setting eax properties\n", GetErrorName(result));
}

void cSndDrvDS::MorphEnvironment()
{
    guard(cSndDrvDS::MorphEnvironment);
    // A morph begun at 12.0 has t = 0.25 at 12.25 and ends at 13.0. The flag is cleared before the
    // last blend, which still runs with t = 1.
    float t = m_fClock - m_fMorphStart;
    if (t >= 1.0f) {
        t = 1.0f;
        m_bMorphing = 0;
    }
    // If the target was deleted during the morph, the listener keeps its last blend.
    if (const cPreset* target = GetPreset(m_nActivePreset))
        InterpolateEnvironment(m_MorphSource, target->m_Properties, t, m_ListenerProperties, true);
    SendListenerProperties(m_ListenerProperties);
    unguard;
}

void cSndDrvDS::SwitchEnvironment(int preset)
{
    guard(cSndDrvDS::SwitchEnvironment);
    const cPreset* target = GetPreset(preset);
    if (m_bEAXInUse && target) {
        if (!m_bEnvMorphing) {
            m_ListenerProperties = target->m_Properties;
            SendListenerProperties(m_ListenerProperties);
        } else {
            // The blend starts from what the listener holds now, so a switch in the middle of a
            // morph goes on from there without a jump.
            m_MorphSource = m_ListenerProperties;
            m_fMorphStart = m_fClock;
            m_bMorphing = 1;
        }
    }
    // The index is stored even if it names no preset or reverb is off; later users check it.
    m_nActivePreset = preset;
    unguard;
}

int cSndDrvDS::Set3(int id, const void* data, int size)
{
    guard(cSndDrvDS::Set3);
    if (id != SNDPROP_EAXLISTENER)
        return 0;
    cPreset* active = m_nActivePreset >= 0 && m_nActivePreset < m_Presets.GetCount() ? m_Presets[m_nActivePreset]
                                                                                      : nullptr;
    // These cases report success although nothing is sent; 0 is left for a foreign id or a failed
    // read-back.
    if (!m_bEAXInUse || size != int(sizeof(tEaxListenerProperties)) || !active || !data || !m_pDirectSound)
        return 1;
    tEaxListenerProperties block;
    memcpy(&block, data, sizeof block);
    m_pDirectSound->SetReverb(ReverbOf(block));
    tReverbListener back;
    uint32_t bytes = 0;
    if (Failed(m_pDirectSound->GetReverb(&back, &bytes)) || bytes != sizeof back)
        return 0;
    // The active preset takes what the reverb holds now; the caller's block is
    // const in the driver interface and stays as given.
    active->m_Properties = PropertiesOf(back);
    return 1;
    unguard;
}

// Reads the device's current reverb and not a stored preset. On failure the caller's data stays
// untouched.
int cSndDrvDS::Get3(int id, void* data, int size)
{
    guard(cSndDrvDS::Get3);
    if (id != SNDPROP_EAXLISTENER || !m_bEAXInUse || size != int(sizeof(tEaxListenerProperties)) || !data
        || !m_pDirectSound)
        return 0;
    tReverbListener back;
    uint32_t bytes = 0;
    if (Failed(m_pDirectSound->GetReverb(&back, &bytes)) || bytes != sizeof back)
        return 0;
    const tEaxListenerProperties block = PropertiesOf(back);
    memcpy(data, &block, sizeof block);
    return 1;
    unguard;
}
