#pragma once

#include <QUrl>
#include <vector>

#include "platform/LinkOpener.h"

// Installed for its lifetime in place of the browser: records every link the program
// opens.
class RecordedLinks : public LinkOpener {
 public:
  RecordedLinks() { LinkOpener::Install(this); }
  ~RecordedLinks() override { LinkOpener::Install(nullptr); }

  void OpenLink(const QUrl& url) override { opened_.push_back(url); }

  const std::vector<QUrl>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<QUrl> opened_;
};
