#pragma once
// Verify's checks of the level's common objects beside the maps' own: the lake's loop of
// way points and its food hint nodes; the test level's rotating door on its pivot, its
// ladder brush and the human standing in it. Each object is made by its class from the
// map's entity text and given its keys, as the server does.

#include <string>

class cBspTree;

namespace mkcontent {

class cVerify;

void CheckLakePathAndHints(cVerify& verify, const std::string& path, const cBspTree& level);
void CheckTestLevelDoorAndLadder(cVerify& verify, const std::string& path, const cBspTree& level);

} // namespace mkcontent
