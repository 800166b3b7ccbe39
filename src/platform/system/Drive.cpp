#include "platform/system/Drive.h"

namespace platform {

// This system has one tree of files and no lettered drives, so no letter names a root.
uint32_t GetDriveType(const char*)
{
    return DRIVE_NO_ROOT_DIR;
}

} // namespace platform
