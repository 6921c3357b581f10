/*
 * Shows a stored text in an edit box, multi-line box, editable combo or label through its
 * ShownText form, and reads it back as stored while the control still shows what it was given.
 * ShowStoredText puts two dynamic properties on the control: the stored text, and the control's
 * own reading of what it now displays. StoredTextOf compares the current reading with that second
 * property. Combo items added by AddStoredItem carry their stored text in an item data role, which
 * is checked before the properties.
 */
#include "platform/StoredText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "platform/ShownText.h"

namespace {

constexpr const char* kStoredProperty = "quillaryStoredText";
constexpr const char* kShownProperty = "quillaryShownText";
// The role under which AddStoredItem keeps an item's stored text, apart from the item's display
// text.
constexpr int kStoredItemRole = Qt::UserRole + 0x5154;

// Any other widget reads as empty text, so StoredTextOf then always matches and hands back
// whatever ShowStoredText attached to it.
QString CurrentText(const QWidget& control) {
  if (auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
  if (auto* multiLine = qobject_cast<const QPlainTextEdit*>(&control)) {
    return multiLine->toPlainText();
  }
  if (auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->currentText();
  if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  return {};
}

}  // namespace

void ShowStoredText(QWidget& control, const QString& stored) {
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    edit->setText(ShownText(stored));
  } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(&control)) {
    multiLine->setPlainText(ShownText(stored, ShownLines::MultiLine));
  } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
    // With no current item, StoredTextOf skips the item-role check and goes by the properties set
    // below.
    combo->setCurrentIndex(-1);
    combo->setEditText(ShownText(stored));
  } else if (auto* label = qobject_cast<QLabel*>(&control)) {
    label->setText(ShownText(stored));
  }
  // What the control reports now, not what it was given: a multi-line box gives its line
  // breaks back in its own way, and that must still count as unchanged.
  control.setProperty(kStoredProperty, stored);
  control.setProperty(kShownProperty, CurrentText(control));
}

QString StoredTextOf(const QWidget& control) {
  const QString current = CurrentText(control);
  if (auto* combo = qobject_cast<const QComboBox*>(&control)) {
    const int index = combo->currentIndex();
    const QVariant stored = index >= 0 ? combo->itemData(index, kStoredItemRole) : QVariant();
    // The item's stored text counts only while the edit text still equals that item's own text;
    // once typed over, the property check and then the shown text decide.
    if (stored.isValid() && current == combo->itemText(index)) return stored.toString();
  }
  const QVariant shown = control.property(kShownProperty);
  if (shown.isValid() && current == shown.toString()) {
    return control.property(kStoredProperty).toString();
  }
  return current;
}

void AddStoredItem(QComboBox& combo, const QString& stored) {
  combo.addItem(ShownText(stored));
  // addItem appends at the end, so count() - 1 is the item just added.
  combo.setItemData(combo.count() - 1, stored, kStoredItemRole);
}
