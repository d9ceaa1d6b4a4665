/*
 * Draws the four date buttons. GlyphLines gives each button's glyph as line segments whose ends
 * move outward by one pixel while lit, and PaintDateButton fills the strip's ground and strokes
 * those lines.
 */
#include "mainwindow/dateglyphs.h"

#include "mainwindow/mainwindowvalues.h"
#include "platform/picture.h"

#include <vector>

namespace {

struct Line {
    int x1, y1, x2, y2;
};

// The glyph lines of each button, from its normal or its lit parameters.
std::vector<Line> GlyphLines(DateButton button, bool lit) {
    switch (button) {
        case DateButton::IncDec: {
            const int a = lit ? 3 : 2;
            // A plus centred at (4, 3) and a minus on row 12, each arm a pixels long: lit, the
            // vertical stroke runs from (4, 0) to (4, 6).
            return {{4, 3 - a, 4, 3 + a}, {4 - a, 3, 4 + a, 3}, {4 - a, 12, 4 + a, 12}};
        }
        case DateButton::Swap: {
            const int o = lit ? 3 : 4;
            const int m = lit ? 23 : 22;
            return {{o + 5, 1, o, 4}, {o, 4, m, 4}, {o, 7, m, 7}, {m, 7, m - 5, 10}};
        }
        case DateButton::Jump: {
            const int c = lit ? 1 : 2;
            const int b = lit ? 16 : 15;
            return {{c, 6, b - 1, 6}, {c, 8, b - 1, 8}, {c, 6, c, 8},
                    {b - 2, 7, b, 7}, {b - 3, 4, b, 7}, {b - 3, 10, b, 7}};
        }
        case DateButton::Go: {
            const int c = lit ? 1 : 2;
            const int b = lit ? 16 : 15;
            return {{c, 6, b, 6},     {c, 8, b, 8},         {c, 6, c, 8},
                    {c, 7, b + 1, 7}, {b - 2, 4, b + 1, 7}, {b - 2, 10, b + 1, 7}};
        }
    }
    // An enum value outside the four cases yields no lines, leaving only the ground.
    return {};
}

}  // namespace

void PaintDateButton(Picture& p, DateButton button, bool lit) {
    p.SetForeColor(mainValues.stripBackColor);
    p.FillRect(0, 0, p.Width(), p.Height());
    p.SetForeColor(lit ? 0xFFFFFF : mainValues.glyphColor);
    for (const Line& l : GlyphLines(button, lit))
        p.DrawLine(l.x1, l.y1, l.x2, l.y2);
}
