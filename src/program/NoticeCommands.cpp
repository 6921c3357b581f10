#include "program/NoticeCommands.h"

#include "app/SystemSettings.h"
#include "archive/MainWindow.h"
#include "notices/RemoteBanners.h"
#include "program/ProgramStores.h"

void ConnectNoticeCommands(MainWindow& main, ProgramStores& stores) {
  const QString server =
      QString::fromStdString(SystemSettings::NoticeServer(stores.session.programFolder));
  // A child of the window: it goes with it, cancelling its pending reads.
  auto* banners = new RemoteBanners(main, main.BannerPlaces(), stores.bannerAddresses, server);
  main.SetCommandHandler(MainCommand::OpenUpdateLink, [banners] { banners->OpenUpdateLink(); });
  if (main.StartedOverDatabase()) banners->FetchRemoteBanners();
}
