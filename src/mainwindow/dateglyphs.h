#pragma once

class Picture;

// The four date buttons beside the date field.
enum class DateButton { IncDec, Swap, Jump, Go };

// Draws a date button into picture (its size is the button's): the strip's ground and the
// button's glyph, white and one pixel larger at its ends while lit.
void PaintDateButton(Picture& picture, DateButton button, bool lit);
