#pragma once

class HyperlinkLabel;
class QLabel;

// The places of the main window that its remote banners fill: the four picture boxes and
// the hidden hyperlink that opens their links. The window hands them over, so that the
// banners never look for the window's controls by name.
struct BannerPlaces {
  QLabel* topBannerPicture;
  QLabel* rightBannerPicture;
  QLabel* rightBanner1Picture;
  QLabel* rightBanner2Picture;
  HyperlinkLabel* bannerHyperlink;
};
