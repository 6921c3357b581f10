#pragma once

#include <QString>

// The eight addresses read from the remote server: for each banner place, the address of
// its picture and of its link. Empty at start; each fetch replaces them one by one as
// their reads end, and they keep their last values for the rest of the run.
struct BannerAddresses {
  QString topBannerLinkUrl;
  QString topBannerPictureUrl;
  QString rightBannerLinkUrl;
  QString rightBannerPictureUrl;
  QString rightBanner1LinkUrl;
  QString rightBanner1PictureUrl;
  QString rightBanner2LinkUrl;
  QString rightBanner2PictureUrl;
};
