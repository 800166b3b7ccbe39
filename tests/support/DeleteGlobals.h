#pragma once
// Tearing down the managers a test set as globals.

namespace test {

// Deletes each global in the order given and leaves it null: a manager's
// destructor may still reach the ones deleted after it.
template <class... T>
void DeleteGlobals(T*&... globals)
{
    ((delete globals, globals = nullptr), ...);
}

} // namespace test
