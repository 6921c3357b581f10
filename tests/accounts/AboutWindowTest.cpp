/*
 * Checks the about window's fixed layout: title, size, a shown picture and two text labels, each
 * at a set geometry and holding some text.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "accounts/AboutWindow.h"
#include "support/WidgetDriving.h"

namespace {

TEST(AboutWindowTest, APictureWithTwoLabelsOfText) {
  AboutWindow window(nullptr);
  window.show();
  EXPECT_EQ(window.windowTitle(), "关于");
  EXPECT_EQ(window.size(), QSize(595, 281));
  auto& picture = Control<QLabel>(window, "图片框1");
  EXPECT_EQ(picture.geometry(), QRect(0, -8, 592, 208));
  EXPECT_TRUE(ShowsPicture(window, "图片框1"));
  auto& title = Control<QLabel>(window, "透明标签1");
  EXPECT_EQ(title.parentWidget(), &picture) << "the title lies on the picture";
  // Qt geometry is relative to the parent, here the picture, so x can be negative.
  EXPECT_EQ(title.geometry(), QRect(-48, 32, 464, 160));
  EXPECT_FALSE(title.text().isEmpty());
  EXPECT_EQ(Control<QLabel>(window, "透明标签3").geometry(), QRect(3, 195, 576, 61));
  EXPECT_FALSE(TextOf(window, "透明标签3").isEmpty());
}

}  // namespace
