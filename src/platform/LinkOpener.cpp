/*
 * Sends each link to an installed opener when one is set, else to one desktop opener made on first
 * use.
 */
#include "platform/LinkOpener.h"

#include <QDesktopServices>

namespace {

// Stored as given and never deleted here.
LinkOpener* installedOpener = nullptr;

}  // namespace

LinkOpener& LinkOpener::Current() {
  static DesktopLinkOpener desktopOpener;
  return installedOpener ? *installedOpener : desktopOpener;
}

void LinkOpener::Install(LinkOpener* opener) { installedOpener = opener; }

void DesktopLinkOpener::OpenLink(const QUrl& url) { QDesktopServices::openUrl(url); }
