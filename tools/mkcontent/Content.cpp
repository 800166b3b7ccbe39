/*
 * Gathers the generator's content into two lists: the parts that make the maps, and the readers of
 * all content. AllReaders starts from the base part, appends one family of readers after another,
 * and ends with those of each part in MapParts. A map added to MapParts therefore brings its
 * readers along, while a new family outside the maps needs its own loop in AllReaders.
 */
#include "tools/mkcontent/Content.h"

#include "tools/mkcontent/ForceScripts.h"
#include "tools/mkcontent/GameDataReaders.h"
#include "tools/mkcontent/GameScripts.h"
#include "tools/mkcontent/IntroMovie.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/MaterialReaders.h"
#include "tools/mkcontent/MenuFont.h"
#include "tools/mkcontent/MenuPages.h"
#include "tools/mkcontent/MenuScripts.h"
#include "tools/mkcontent/SampleAnimPaks.h"
#include "tools/mkcontent/SampleEffects.h"
#include "tools/mkcontent/SampleFonts.h"
#include "tools/mkcontent/SampleModels.h"
#include "tools/mkcontent/SampleSkins.h"
#include "tools/mkcontent/SampleSounds.h"
#include "tools/mkcontent/SampleTextures.h"
#include "tools/mkcontent/ShaderPack.h"
#include "tools/mkcontent/SoundScripts.h"
#include "tools/mkcontent/SoundStreams.h"

namespace mkcontent {

// Both lists are built on the first call and live until the program ends, so callers may keep the
// reference.
const std::vector<tContentPart>& MapParts()
{
    // Each map adds its part here.
    static const std::vector<tContentPart> maps = { LakePart(), TestLevelPart(), HalfSkyPart(), AiLevelPart(), ShaderRoomsPart(),
                                                    BoxRoomsPart(), CTBRoomsPart(), VisRoomsPart(),
                                                    BlendTerrainPart(), MenuMapPart(), TutorialMapPart() };
    // Initialised after maps, which the lambda copies; the order of the two statics matters.
    static const std::vector<tContentPart> all = [] {
        std::vector<tContentPart> parts = maps;
        // The river parts go in right behind the first entry, LakePart(), so that one has to stay
        // at the front of maps. Both iterators must belong to the same container, which
        // RiverParts() has to hand back on each call.
        parts.insert(parts.begin() + 1, RiverParts().begin(), RiverParts().end());
        return parts;
    }();
    return all;
}

// The list is put together anew on each call, and nothing is sorted or filtered: a reader supplied
// twice appears twice.
std::vector<tReader> AllReaders()
{
    std::vector<tReader> readers = BasePart().m_pfnReaders();
    for (const tReader& reader : GameDataReaders())
        readers.push_back(reader);
    for (const tReader& reader : MaterialReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleSoundReaders())
        readers.push_back(reader);
    for (const tReader& reader : SoundStreamReaders())
        readers.push_back(reader);
    for (const tReader& reader : IntroMovieReaders())
        readers.push_back(reader);
    for (const tReader& reader : SoundScriptReaders())
        readers.push_back(reader);
    for (const tReader& reader : ForceScriptReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleTextureReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleFontReaders())
        readers.push_back(reader);
    for (const tReader& reader : ShaderPackReaders())
        readers.push_back(reader);
    for (const tReader& reader : MenuFontReaders())
        readers.push_back(reader);
    for (const tReader& reader : MenuPageReaders())
        readers.push_back(reader);
    for (const tReader& reader : MenuScriptReaders())
        readers.push_back(reader);
    for (const tReader& reader : GameScriptReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleModelReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleAnimPakReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleSkinReaders())
        readers.push_back(reader);
    for (const tReader& reader : SampleEffectReaders())
        readers.push_back(reader);
    // Goes through the combined list rather than maps, so the river parts' readers are included,
    // in the same place as their parts.
    for (const tContentPart& map : MapParts())
        for (const tReader& reader : map.m_pfnReaders())
            readers.push_back(reader);
    return readers;
}

} // namespace mkcontent
