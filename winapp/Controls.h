#pragma once

// A window's controls as a table, one row a control, much as a form file
// lists them: kind, name, position and size in the client area (pixels at
// 96 dpi), text, font and colours. Form builds them in table order, which is
// also the tab order.

#include <windows.h>

#include <string>

enum class ControlKind {
    Label,         // static text, sized to its text
    CounterLabel,  // static text of fixed size, centred at the top
    Memo,          // multi-line edit box, word-wrapped
    Edit,          // single-line edit box
    Button,        // push button
    GroupBox,      // panel without a caption, under its radio buttons
    Radio,         // radio button without a caption
};

// An RGB colour, or none (the system's colour for the control).
inline constexpr COLORREF SystemColour = CLR_INVALID;

struct FontSpec
{
    const wchar_t *face;
    int height;  // character height in pixels
    bool bold = false;
};

struct ControlSpec
{
    ControlKind kind;
    const wchar_t *name;  // for the screen reader and the tests: "Edit1", ...
    int left, top, width, height;
    const wchar_t *text;
    FontSpec font;
    COLORREF background = SystemColour;
    bool readOnly = false;
    bool visible = true;
    bool tabStop = true;
    bool firstOfGroup = false;  // starts a group of radio buttons
};

// The faces the program asks for; Windows maps a missing one to the nearest
// face that has Cyrillic.
inline constexpr wchar_t SansFace[] = L"MS Sans Serif";
inline constexpr wchar_t SerifFace[] = L"Times New Roman";

// The program's colours.
inline constexpr COLORREF White = RGB(255, 255, 255);
inline constexpr COLORREF SkyBlue = RGB(166, 202, 240);
inline constexpr COLORREF MoneyGreen = RGB(192, 220, 192);
inline constexpr COLORREF Yellow = RGB(255, 255, 0);
inline constexpr COLORREF Olive = RGB(128, 128, 0);
inline constexpr COLORREF Red = RGB(255, 0, 0);

// The size of the text a static control draws: measured on the control's own
// DC, in its font, with the DrawText flags its style draws with, the lines
// wrapped at `wrapWidth`. `inkRoom`, if given, gets the room to leave beyond
// that width so that the last glyph's ink stays clear of the control's edge.
SIZE staticTextSize(HWND label, const std::wstring &text, int wrapWidth, int *inkRoom = nullptr);

// Text for the window system: the program's texts are Windows-1251 bytes.
// The layouts are in pixels at 96 dpi, as the windows were drawn; the
// program is DPI-aware, per monitor, and shows each window at its monitor's
// resolution: `scaled` turns a length at 96 dpi into one at `dpi` (the same
// at 100 %).
int screenDpi();             // the system's
int windowDpi(HWND window);  // the monitor's the window is on
int scaled(int pixelsAt96, int dpi);

std::wstring wideText(const std::string &windows1251);
std::string windows1251Text(const std::wstring &text);
