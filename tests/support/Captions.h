#pragma once

// Whether a window's captions read whole, judged from the text as its label draws it.
#include <QRect>
#include <QStringList>

class QLabel;
class QWidget;

// Where the label's text leaves ink, in the label's coordinates, for its font, alignment
// and word wrap: the glyphs themselves for one line, the lines' boxes for several.
QRect DrawnTextRect(const QLabel& label);

// Every label of `window` with text whose ink reaches outside the label (cut off), under a
// control drawn above it (painted over), or across a control drawn below it that shows
// through a transparent label, as "<label>: <what>". Labels named in `except` are left
// out.
QStringList CaptionsNotReadWhole(const QWidget& window, const QStringList& except = {});
