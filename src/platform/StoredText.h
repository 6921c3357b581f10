#pragma once

#include <QString>

class QComboBox;
class QWidget;

// Stored texts in controls: shown with visible stand-ins for control characters
// (ShownText), read back as stored. A control remembers the stored text it was given and
// what it showed for it; as long as it still shows that, reading it gives the stored text
// exactly, so that a record saved, restored or compared from a form keeps its control
// characters. Once the operator changes the text, the control gives what it shows.
//
// The controls are edit boxes, multi-line boxes (which keep tabs and line breaks), editable
// combos (their edit text) and labels.
void ShowStoredText(QWidget& control, const QString& stored);
QString StoredTextOf(const QWidget& control);

// Adds an item that shows `stored` by its stand-ins; while it is the combo's current item
// and its edit text unchanged, StoredTextOf gives `stored`.
void AddStoredItem(QComboBox& combo, const QString& stored);
