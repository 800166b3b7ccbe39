#pragma once
// An object manager on the client side of a game: it answers 0 to IsServer, so
// the entities it holds take the client's paths.

#include "engine/object/ObjManager.h"

namespace test {

class cClientObjManager : public cObjManager
{
public:
    int IsServer() override { return 0; }
};

} // namespace test
