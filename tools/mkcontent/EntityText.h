#pragma once
// A level's entity text read as the server reads it: a Lua chunk of "entity"
// calls, each starting an entity, and "property" calls giving the last one a key.

#include <string>
#include <utility>
#include <vector>

namespace mkcontent {

struct tPlacedEntity
{
    std::string m_Class;
    std::vector<std::pair<std::string, std::string>> m_Keys;
};

// False, with the Lua error in why, when the text does not run.
bool ReadEntityText(const char* text, std::vector<tPlacedEntity>& out, std::string& why);

} // namespace mkcontent
