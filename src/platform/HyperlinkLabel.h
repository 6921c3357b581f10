#pragma once

#include <QLabel>
#include <QString>

// A hyperlink control: it holds an address and opens it in the browser. The address is
// kept exactly as given; opening it parses it as a browser does (blanks and line breaks
// around it dropped), and anything but an http or https address (an empty one included)
// opens nothing, silently.
class HyperlinkLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString linkAddress READ LinkAddress WRITE SetLinkAddress)

 public:
  explicit HyperlinkLabel(QWidget* parent = nullptr);

  const QString& LinkAddress() const { return linkAddress_; }
  void SetLinkAddress(const QString& address);

  void OpenHyperlink() const;

 private:
  QString linkAddress_;
};
