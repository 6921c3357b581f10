#pragma once

#include <QPlainTextEdit>

// A multi-line box that takes at most `maxLength` characters (Unicode code points, as the
// database counts them) from the operator: a paste or a drop is cut to the room left
// before it reaches the document, so a huge paste costs no layout of text that would be
// thrown away; typing past the limit is refused. Text set by the program is kept whole.
// A limit of 0 or less means no limit.
class LimitedTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LimitedTextBox(QWidget* parent = nullptr);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int characters) { maxLength_ = characters; }

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  int Length() const;
  // Removes what the last operator input added beyond the limit, just before the cursor.
  void DropExcess(int lengthBefore);

  int maxLength_ = 0;
};
