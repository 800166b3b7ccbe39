#pragma once
// Stage 0 of the sample game directory, the part "base": the text sources
// copied, the console configuration by cConsole::Save, a data-item file by
// cDataItemFile::Save, base.ARC and base.zip with members also found loose and
// members found only there, Packs/base.mtp with a part of each kind the pack
// loader dispatches, and the sample sounds (SampleSounds.h). "Text/order.txt"
// differs in all three places.

#include <string>
#include <utility>
#include <vector>

#include "tools/writers/Member.h"

namespace mkcontent {

// Where the archives and the pack stand in the tree.
constexpr const char* kBaseArc = "Tolvar/base.ARC";
constexpr const char* kBaseZip = "Tolvar/base.zip";
constexpr const char* kBasePack = "Tolvar/Packs/base.mtp";

// The members as written (the ARC writer sorts its directory by name).
std::vector<tools::tMember> BaseArcMembers();
std::vector<tools::tMember> BaseZipMembers();
// The parts of the pack in their order, around the compiled script project.
std::vector<std::pair<std::string, std::string>> BasePackParts(const std::string& compiledProject);

} // namespace mkcontent
