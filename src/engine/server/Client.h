#pragma once
// The local client's side of the config strings. It reads the server's own
// table (there is no copy to keep in step) and reacts to each change the moment
// the server makes it: the fog goes to the renderer and the level camera, and
// the game module hears of every change.

class cClient
{
public:
    // The table of texts the server owns, each null or a counted heap copy.
    explicit cClient(char** configStrings) : m_ppConfigStrings(configStrings) {}

    // Stores a copy of the text (null stays null) and reacts to it.
    void ProcessConfigString(int index, const char* text);

    static constexpr int CONFIG_FOG = 2;

private:
    // "%d %d %f %f": on, colour, start and end distances.
    static void ApplyFog(const char* text);

    char** m_ppConfigStrings;
};
