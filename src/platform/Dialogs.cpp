#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

namespace {

Dialogs* installedDialogs = nullptr;

QMessageBox::Icon QtIconOf(BoxStyle style) {
  switch (IconOf(style)) {
    case BoxStyle::ErrorIcon:
      return QMessageBox::Critical;
    case BoxStyle::QuestionIcon:
      return QMessageBox::Question;
    case BoxStyle::WarningIcon:
      return QMessageBox::Warning;
    case BoxStyle::InformationIcon:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Gives the activation back to the owner's window once its box or dialog has gone, also
// where no window manager does it.
void ReturnTo(QWidget& window) {
  if (!window.isVisible()) return;
  window.raise();
  window.activateWindow();
}

const QLocale& ChineseLocale() {
  static const QLocale locale(QLocale::Chinese, QLocale::China);
  return locale;
}

// A size as Chinese file lists write it: bytes up to 1023, then KB, MB and so on (of 1024).
QString ChineseFileSize(qint64 bytes) {
  if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
  constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB"};
  double amount = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  while (amount >= 1024 && unit + 1 < std::size(kUnits)) {
    amount /= 1024;
    ++unit;
  }
  return QStringLiteral("%1 %2").arg(ChineseLocale().toString(amount, 'f', 2),
                                     QString::fromLatin1(kUnits[unit]));
}

// The size, type and date columns of a file dialog's list in Chinese. Qt writes sizes and
// dates in the machine's locale (QLocale::system(), whatever the program sets) and calls a
// folder "Folder": its Chinese catalogue has no text for that.
class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == 0) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
      case 1:
        return files->isDir(file) ? QString() : ChineseFileSize(files->size(file));
      case 2:
        if (files->fileInfo(file).isRoot()) return QStringLiteral("驱动器");
        // A file's type is its MIME type's comment, already in the default locale.
        return files->isDir(file) ? QStringLiteral("文件夹")
                                  : QIdentityProxyModel::data(index, role);
      case 3:
        return ChineseLocale().toString(files->lastModified(file), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }
};

// Qt's own dialog, not the desktop's: only that one speaks the program's language
// whatever the machine's language is.
void MakeChinese(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new ChineseFileColumns(&dialog));
}

// Runs the dialog; the chosen path, or empty text when the operator cancelled.
QString ChosenPath(QFileDialog& dialog, QWidget& owner) {
  const bool accepted = dialog.exec() == QDialog::Accepted;
  ReturnTo(owner);
  return accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace

Dialogs& Dialogs::Current() {
  static QtDialogs realDialogs;
  return installedDialogs ? *installedDialogs : realDialogs;
}

void Dialogs::Install(Dialogs* dialogs) { installedDialogs = dialogs; }

BoxAnswer QtDialogs::ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) {
  const bool yesNo = HasButtons(style, BoxStyle::YesNo);
  QMessageBox box(QtIconOf(style), QStringLiteral("Quillary"), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, &owner);
  const int pressed = box.exec();
  ReturnTo(owner);
  if (!yesNo) return BoxAnswer::Ok;
  return pressed == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

QString QtDialogs::ShowOpenFileDialog(QWidget& owner, const QString& filter) {
  QFileDialog dialog(&owner, QString(), QString(), ToQtNameFilter(filter));
  MakeChinese(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenPath(dialog, owner);
}

QString QtDialogs::BrowseForFolder(QWidget& owner, const QString& title) {
  QFileDialog dialog(&owner, title);
  MakeChinese(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return ChosenPath(dialog, owner);
}

WindowDialogs::WindowDialogs(const QWidget& owner) : window_(*owner.window()) {}

QString ToQtNameFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    // A description that shows its patterns already ("JPG图片(*.JPG)") is what Qt reads
    // them from; adding them again would show them twice.
    const QString shown = QStringLiteral("(%1)").arg(patterns);
    filters << (description.endsWith(shown) ? description
                                            : QStringLiteral("%1 %2").arg(description, shown));
  }
  return filters.join(QStringLiteral(";;"));
}
