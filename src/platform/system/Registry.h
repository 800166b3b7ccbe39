#pragma once
// A small file-backed key store in place of the system registry: keys named by
// backslash paths under a few root keys, typed values, names compared without
// regard to ASCII case. Failures return the system error numbers the engine logs.
//
// The store is the file named by $TOLVAR_REGISTRY, else
// $XDG_CONFIG_HOME/tolvar/registry, else ~/.config/tolvar/registry. Every
// operation reads it afresh; every change rewrites it whole (temporary file, then
// rename). A file that cannot be read is an empty store; lines that cannot be
// read are skipped.

#include <cstdint>

namespace platform {

using tRegKey = uintptr_t;

inline constexpr tRegKey HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr tRegKey HKEY_CURRENT_USER = 0x80000001u;
inline constexpr tRegKey HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr tRegKey HKEY_USERS = 0x80000003u;
inline constexpr tRegKey HKEY_CURRENT_CONFIG = 0x80000005u;

// Value types.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// Access rights of an open key.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Error numbers of the store, as the system numbers them.
inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_MORE_DATA = 234;
inline constexpr uint32_t ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr uint32_t ERROR_KEY_DELETED = 1018;

// Longest key name component, value name and value data the store accepts.
inline constexpr uint32_t kMaxRegKeyName = 255;
inline constexpr uint32_t kMaxRegValueName = 16383;
inline constexpr uint32_t kMaxRegValueData = 1u << 20;

// Opens an existing key below `parent` (a root or an open key); an empty or
// null sub-key opens `parent` again. ERROR_FILE_NOT_FOUND when it does not exist.
uint32_t OpenRegKey(tRegKey parent, const char* subKey, uint32_t access, tRegKey* result);
// Opens the key, creating it and every missing key above it.
uint32_t CreateRegKey(tRegKey parent, const char* subKey, uint32_t access, tRegKey* result);
uint32_t CloseRegKey(tRegKey key);

// Writes `size` bytes as the value; a null or empty name is the key's default value.
uint32_t SetRegValue(tRegKey key, const char* name, uint32_t type, const void* data, uint32_t size);
// Reads the value. Without `data` only *size is set. A buffer smaller than the
// value gives ERROR_MORE_DATA and the size needed in *size. `type` may be null.
uint32_t QueryRegValue(tRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size);
// As QueryRegValue, with string values given as 16-bit little-endian characters.
uint32_t QueryRegValueWide(tRegKey key, const char* name, uint32_t* type, void* data, uint32_t* size);
uint32_t DeleteRegValue(tRegKey key, const char* name);

} // namespace platform
