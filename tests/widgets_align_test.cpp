// The Align rule on a small tree: which aligned controls take space, in
// which order, and when the container places them again.

#include <gtest/gtest.h>

#include "platform/vcl_form.h"
#include "platform/vcl_panel.h"
#include "platform/vcl_shape.h"
#include "platform/vcl_status_bar.h"

namespace {

// Five aligned panels on a fixed 400x300 client with a status bar. The panels start hidden, so
// each test shows only the ones it checks and hidden ones take no space.
class AlignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBorderStyle(bsSingle);
    form.SetClientSize(400, 300);
    // The status bar is created before any panel and is never hidden, so every case below loses
    // its bottom 19 rows to it.
    status = new TStatusBar(&form, "StatusBar1");  // bottom, 19 high
    header = panel("header", alTop, QRect(0, 0, 400, 40));
    footer = panel("footer", alBottom, QRect(0, 200, 400, 30));
    column = panel("column", alLeft, QRect(0, 40, 100, 100));
    fill = panel("fill", alClient, QRect(100, 40, 50, 50));
    other = panel("other", alClient, QRect(100, 40, 50, 50));
    for (TPanel* p : {header, footer, column, fill, other}) p->Hide();
  }
  // Sets the designed rectangle before the align, so each panel starts from a known place. The
  // form is the owner and parent of the new panel.
  TPanel* panel(const char* name, TAlign align, const QRect& designed) {
    auto* p = new TPanel(&form, name);
    p->SetBounds(designed.x(), designed.y(), designed.width(), designed.height());
    p->SetAlign(align);
    return p;
  }
  TForm form{nullptr, "form"};
  TStatusBar* status = nullptr;
  TPanel *header = nullptr, *footer = nullptr, *column = nullptr, *fill = nullptr, *other = nullptr;
};

TEST_F(AlignTest, AFillPanelAloneTakesAllButTheStatusBar) {
  // The client is 300 high, so the 19-high bar sits at y 300 - 19 = 281.
  EXPECT_EQ(status->BoundsRect(), QRect(0, 281, 400, 19));
  fill->Show();
  EXPECT_EQ(fill->BoundsRect(), QRect(0, 0, 400, 281));
  // Two fill panels share the same space.
  other->Show();
  EXPECT_EQ(other->BoundsRect(), QRect(0, 0, 400, 281));
}

TEST_F(AlignTest, VisibleAlignedPanelsShareTheAreaInTheirOrder) {
  for (TPanel* p : {fill, column, footer, header}) p->Show();
  EXPECT_EQ(header->BoundsRect(), QRect(0, 0, 400, 40));
  // The footer stands above the status bar: the lower bottom edge goes first.
  EXPECT_EQ(footer->BoundsRect(), QRect(0, 251, 400, 30));
  // The column starts under the 40-high header and ends where the footer begins: 251 - 40 = 211
  // high.
  EXPECT_EQ(column->BoundsRect(), QRect(0, 40, 100, 211));
  // The fill takes what the column leaves: x 100, width 400 - 100 = 300, with the same 211 rows.
  EXPECT_EQ(fill->BoundsRect(), QRect(100, 40, 300, 211));
}

TEST_F(AlignTest, AHiddenPanelTakesNoSpaceAndKeepsItsBounds) {
  for (TPanel* p : {fill, column, header}) p->Show();
  header->Hide();
  EXPECT_EQ(header->BoundsRect(), QRect(0, 0, 400, 40));
  // With the header hidden, the column runs from the top down to the status bar: 281 high.
  EXPECT_EQ(column->BoundsRect(), QRect(0, 0, 100, 281));
  EXPECT_EQ(fill->BoundsRect(), QRect(100, 0, 300, 281));
  // Hidden through Qt directly: the same rule.
  column->hide();
  EXPECT_FALSE(column->Visible());
  EXPECT_EQ(fill->BoundsRect(), QRect(0, 0, 400, 281));
}

TEST_F(AlignTest, ResizingAnAlignedPanelPlacesTheOthersAgain) {
  for (TPanel* p : {fill, header}) p->Show();
  header->SetHeight(60);
  // The taller header pushes the fill down to 60, leaving 281 - 60 = 221 rows.
  EXPECT_EQ(fill->BoundsRect(), QRect(0, 60, 400, 221));
  // A wider client makes the container place its aligned children again at the new width.
  form.SetClientSize(500, 300);
  EXPECT_EQ(header->BoundsRect(), QRect(0, 0, 500, 60));
  EXPECT_EQ(fill->BoundsRect(), QRect(0, 60, 500, 221));
}

TEST_F(AlignTest, UnalignedControlsStayWhereTheyAre) {
  auto* column2 = new TPanel(&form, "sPanel3");
  column2->SetBounds(120, 46, 150, 200);
  fill->Show();
  // An alNone control keeps its own rectangle even with a fill panel shown over the same area.
  EXPECT_EQ(column2->BoundsRect(), QRect(120, 46, 150, 200));
}

TEST_F(AlignTest, APanelsChildrenShareItLessBorderAndBevels) {
  header->Show();
  header->SetBevelOuter(bvRaised);
  header->SetBevelInner(bvLowered);
  header->SetBorderWidth(2);
  auto* left = new TShape(header, "left");
  left->SetBounds(0, 0, 40, 10);
  left->SetAlign(alLeft);
  auto* rest = new TShape(header, "rest");
  rest->SetAlign(alClient);
  // 2 border + 1 per bevel = 4 on each side of the 400x40 header.
  EXPECT_EQ(left->BoundsRect(), QRect(4, 4, 40, 32));
  // The rest starts after the 40-wide left shape at 4 + 40 = 44 and is 400 - 8 - 40 = 352 wide and
  // 40 - 8 = 32 high.
  EXPECT_EQ(rest->BoundsRect(), QRect(44, 4, 352, 32));
}

}  // namespace
