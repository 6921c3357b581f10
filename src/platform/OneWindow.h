#pragma once

#include <QPointer>
#include <QWidget>

// Shows a window and puts it before the others: restored if minimized, raised, active.
void BringToFront(QWidget& window);

// The one window of a kind that stands beside another (not modal): the first ask opens
// it, a later ask brings the open one to the front. A window the operator closed counts
// as gone at once, also while it still waits to be deleted: the next ask opens a fresh
// one, even within the same turn of the event loop.
template <typename Window>
class OneWindow {
 public:
  // `make` creates the window (not yet shown) and connects it; it runs only when no
  // window of this kind is open.
  template <typename Make>
  Window& Show(Make&& make) {
    if (!Open()) {
      // A closed one that is not deleted on close is let go here.
      if (window_) window_->deleteLater();
      window_ = make();
    }
    BringToFront(*window_);
    return *window_;
  }

  // The open window, or nullptr when none is open.
  Window* Open() const { return window_ && !window_->isHidden() ? window_.data() : nullptr; }

 private:
  QPointer<Window> window_;
};
