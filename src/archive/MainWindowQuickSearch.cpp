// The quick search above the lists: every change of its text shows the matches of the
// list on show, the newest first, until something refills the list.
#include <array>

#include "archive/MainWindow.h"
#include "archive/SearchFields.h"
#include "archive/TextTableModel.h"
#include "ui_MainWindow.h"

namespace {

using enum PersonColumn;

// Each item is the name of the column it searches; 身份 is listed under "职位".
constexpr std::array<SearchField, 6> kQuickSearchFields = {{
    {"人事名", Name},
    {"性别", Sex},
    {"身份", Position},
    {"所属部门", Department},
    {"地址", Address},
    {"操作人", Operator},
}};

}  // namespace

void MainWindow::SetUpQuickSearch() {
  connect(ui_->编辑框13, &QLineEdit::textChanged, this, &MainWindow::RunQuickSearch);
}

void MainWindow::SetupQuickSearchFields() {
  QComboBox& fields = *ui_->组合框1;
  if (ui_->personList->isHidden()) {
    // The log list is searched by 被操作资料 alone.
    fields.setEnabled(false);
    fields.setEditText(QStringLiteral("人事名"));
    return;
  }
  fields.setEnabled(true);
  // The six fields are offered once, however often the person list is chosen; the
  // combo keeps the text it shows.
  if (fields.count() == 0) AddSearchFieldItems(fields, kQuickSearchFields);
}

void MainWindow::RunQuickSearch() {
  const std::string text = ui_->编辑框13->text().toStdString();
  if (!ui_->personList->isHidden()) {
    FillPersonListFromQuickSearch(SearchedColumn(kQuickSearchFields, ui_->组合框1->currentText()),
                                  text);
  }
  if (!ui_->logList->isHidden()) FillLogListFromQuickSearch(text);
}

void MainWindow::FillPersonListFromQuickSearch(std::optional<PersonColumn> column,
                                               const std::string& text) {
  ShowPersonMatches(column, text);
}

void MainWindow::FillLogListFromQuickSearch(const std::string& text) {
  logModel_->Refill([&] { return database_.SearchOperationLog(text); });
  // The list no longer shows the whole table: the next refill reads it again.
  logListFillStamp_.reset();
}

void MainWindow::ShowPersonMatches(std::optional<PersonColumn> column, const std::string& text) {
  personModel_->Refill(
      [&] { return column ? database_.SearchPersons(*column, text) : TextTable(); });
  personListFillStamp_.reset();
}
