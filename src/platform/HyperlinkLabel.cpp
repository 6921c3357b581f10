/*
 * Keeps the label's address as given and opens it through whichever LinkOpener is current.
 */
#include "platform/HyperlinkLabel.h"

#include <QUrl>

#include "platform/LinkOpener.h"
#include "platform/WebAddress.h"

HyperlinkLabel::HyperlinkLabel(QWidget* parent) : QLabel(parent) {}

void HyperlinkLabel::SetLinkAddress(const QString& address) { linkAddress_ = address; }

void HyperlinkLabel::OpenHyperlink() const {
  const QUrl url = ParseWebAddress(linkAddress_);
  // Anything IsWebAddress rejects opens nothing.
  if (IsWebAddress(url)) LinkOpener::Current().OpenLink(url);
}
