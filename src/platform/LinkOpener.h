#pragma once

#include <QUrl>

// Opens an address in the system's browser. The program calls it through
// LinkOpener::Current(), so tests can install one that records instead of starting a
// browser.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;

  virtual void OpenLink(const QUrl& url) = 0;

  static LinkOpener& Current();
  // Installs the opener the program uses from now on; nullptr restores the real one.
  static void Install(LinkOpener* opener);
};

// The real opener: the desktop's browser.
class DesktopLinkOpener : public LinkOpener {
 public:
  void OpenLink(const QUrl& url) override;
};
