#include "platform/ListChoice.h"

#include <QAbstractItemView>
#include <QEvent>

namespace {

// A view that takes the focus chooses its first row unless it was told "no current row"
// since its model was last set or reset. Telling it just before it takes the focus holds
// after every fill, whether or not the model announced one, and needs nothing of the
// model, which may go before or with the view.
class NoRowChosenByFocus : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* list = static_cast<QAbstractItemView*>(watched);
      if (!list->currentIndex().isValid()) list->setCurrentIndex(QModelIndex());
    }
    return false;
  }
};

}  // namespace

void LeaveRowChoiceToOperator(QAbstractItemView& list) {
  list.setTabKeyNavigation(false);
  list.installEventFilter(new NoRowChosenByFocus(&list));
}
