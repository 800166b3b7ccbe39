#pragma once
// Marks the blocks a thread allocates as none of the program's own to count: the
// state the system's libraries keep for as long as the process runs (the graphics
// driver and its compiler, the window system) and the tables the program keeps
// for its whole life. The allocation counters leave such a block out both when it
// is taken and when it is given back, wherever that happens.

namespace platform {

class UncountedScope
{
public:
    UncountedScope() { ++s_nDepth; }
    ~UncountedScope() { --s_nDepth; }
    UncountedScope(const UncountedScope&) = delete;
    UncountedScope& operator=(const UncountedScope&) = delete;

    // True on a thread inside at least one scope.
    static bool Active() { return s_nDepth > 0; }

private:
    static thread_local int s_nDepth;
};

} // namespace platform
