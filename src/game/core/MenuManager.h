#pragma once
// The one menu manager. Stand-in until the menu system lands: its font table,
// whose first entry serves the game module's text printing.

#include <vector>

class cFontMod;

class cMenuManager
{
public:
    // Adds the font to the table; the manager does not own it.
    void RegisterFont(cFontMod* font);
    // The font of that entry, or null.
    cFontMod* GetFont(int index) const;
    int GetFontCount() const { return int(m_Fonts.size()); }

private:
    std::vector<cFontMod*> m_Fonts;
};

// The menu manager; null while there is none.
extern cMenuManager* g_pMenuManager;
