#pragma once
// The sample models: the part "models" writes the boat, the human (also as
// guide1), the lure and the fish under Tolvar/Objects, each saved by its
// definition's own Save, with their skins and animation paks beside them.
// Verify loads each through the file manager by the definition's Load, checks
// that every part's bones are those the tree walk gathers, and that saving it
// again gives the same bytes.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"

namespace mkcontent {

struct tContentPart;

const tContentPart& ModelsPart();
std::vector<tReader> SampleModelReaders();
// The bytes of the builder's sample of that name as its definition saves them;
// empty when it has none or the save failed.
std::string SampleModelBytes(const std::string& name);

} // namespace mkcontent
