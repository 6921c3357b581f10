/*
 * Sets up the live search window. Its field combo gets a fixed seven-field table, and each edit of
 * the search text emits the matching column, or none, with the text. Closing the window emits
 * closing before the close is accepted and the window deleted.
 */
#include "archive/SearchWindow.h"

#include <QCloseEvent>
#include <array>

#include "archive/SearchFields.h"
#include "ui_SearchWindow.h"

namespace {

using enum PersonColumn;

// 职位 is shown for the column 身份, as in the person list's header.
constexpr std::array<SearchField, 7> kSearchWindowFields = {{
    {"人事名", Name},
    {"性别", Sex},
    {"职位", Position},
    {"所属部门", Department},
    {"身份证", IdNumber},
    {"地址", Address},
    {"操作人", Operator},
}};

}  // namespace

SearchWindow::SearchWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::SearchWindow>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  // No field is chosen when the window opens.
  AddSearchFieldItems(*ui_->searchFieldCombo, kSearchWindowFields);
  // Only the text box starts a search; choosing another field alone emits nothing.
  connect(ui_->编辑框1, &QLineEdit::textChanged, this, &SearchWindow::RunSearchWindowQuery);
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::SetSearchField(const QString& item) { ui_->searchFieldCombo->setEditText(item); }

void SearchWindow::RunSearchWindowQuery() {
  // A field text matching no item sends no column, so no search runs.
  emit searchChanged(SearchedColumn(kSearchWindowFields, ui_->searchFieldCombo->currentText()),
                     ui_->编辑框1->text());
}

void SearchWindow::closeEvent(QCloseEvent* event) {
  CloseSearchWindow();
  event->accept();
}

void SearchWindow::CloseSearchWindow() { emit closing(); }
