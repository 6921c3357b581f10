#pragma once

class QAbstractItemView;

// Leaves the choice of a row in `list` to the operator: a click or a key that moves in the
// list makes a row current, nothing else does. Tab and Shift+Tab pass through the list to
// the next and the previous control (a table view would move between its cells, keep the
// focus and choose rows on the way), and the list takes the focus without a current row
// (a view without one makes its first row current when it takes the focus).
void LeaveRowChoiceToOperator(QAbstractItemView& list);
