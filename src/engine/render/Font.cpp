#include "engine/render/Font.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/front/Render.h"

cFont::cFont() {}
cFont::~cFont() {}

int cFont::Load(const char* name)
{
    guard(cFont::Load);
    m_Name = name ? name : "";
    if (!g_pFileManager || !g_pFileManager->FileExists(m_Name.c_str())) {
        ::Printf(CH_FONT, "font '%s' not found\n", m_Name.c_str());
        return 0;
    }
    return 1;
    unguard;
}

void cFont::Print(float x, float y, const char* text) const
{
    if (g_pRender && text)
        g_pRender->DrawText(x, y, text, m_dwColour);
}

void cFont::Printf(float x, float y, const char* format, ...) const
{
    if (!format)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Print(x, y, text);
}

float cFont::GetTextWidth(const char* text) const
{
    if (!text)
        return 0.0f;
    float width = 0.0f;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c >= 32 && *c <= 127)
            width += (m_fCellWidth + m_fSpacingX) * m_fScaleX;
    return width;
}
