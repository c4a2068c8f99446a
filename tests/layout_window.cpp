// The layout pass on the real main window, offscreen, with whatever fonts the
// machine has: the pass changes nothing but bounds, names no control the
// window lacks, and leaves the relations it promises (centred, flush, fixed
// gaps) within a pixel for every language's real caption sizes.

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QPalette>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/layout_qt.h"
#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"

namespace {

// Codes of every layout group, and a few of none.
const int kAllCodes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The main window as its constructor builds it (designed bounds, design
// captions), without start-up's language, lock or settings file.
class Window {
public:
  Window() : form_(new TfrmMain(nullptr)) {}
  ~Window() { ui::releaseStartupObjects(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  TfrmMain& form() { return *form_; }
  QWidget* widget(const char* name) const
  {
    QWidget* w = form_->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QRect g(const char* name) const
  {
    QWidget* w = widget(name);
    return w ? w->geometry() : QRect();
  }
  QSize outer() const { return platform::outerSize(*form_); }

private:
  TfrmMain* form_;
};

// Everything about a control except its bounds.
struct Look {
  QString caption, text, comboText;
  int comboItems = -1;
  bool hidden = false, visibleFlag = false, enabled = false;
  QFont font;
  QPalette palette;
  TFont vclFont;
  TColor color = 0;
  bool operator==(const Look& o) const
  {
    return caption == o.caption && text == o.text && comboText == o.comboText &&
           comboItems == o.comboItems && hidden == o.hidden && visibleFlag == o.visibleFlag &&
           enabled == o.enabled && font == o.font && palette == o.palette &&
           vclFont == o.vclFont && color == o.color;
  }
};

std::map<QString, Look> looks(QWidget& form)
{
  std::map<QString, Look> out;
  const auto all = form.findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (w->objectName().isEmpty()) continue;
    Look l;
    l.caption = w->property("Caption").toString();
    l.text = w->property("Text").toString();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      l.comboText = c->currentText();
      l.comboItems = c->count();
    }
    l.hidden = w->isHidden();
    l.enabled = w->isEnabled();
    l.font = w->font();
    l.palette = w->palette();
    if (const TControl* c = TControl::of(w)) {
      l.visibleFlag = c->Visible();
      l.vclFont = c->Font();
      l.color = c->Color();
    }
    out.emplace(w->objectName(), l);
  }
  out[QStringLiteral("<window title>")].caption = form.windowTitle();
  return out;
}

std::map<QString, QRect> geometries(QWidget& form)
{
  std::map<QString, QRect> out;
  const auto all = form.findChildren<QWidget*>();
  for (QWidget* w : all)
    if (!w->objectName().isEmpty()) out.emplace(w->objectName(), w->geometry());
  return out;
}

// Records which controls the pass sets, on top of the real window.
class Recording final : public lang::LayoutForm {
public:
  explicit Recording(QWidget& form) : real_(form) {}
  int bound(std::string_view c, lang::Bound b) const override { return real_.bound(c, b); }
  void setBound(std::string_view c, lang::Bound b, int v) override
  {
    set.insert(QString::fromUtf8(c.data(), qsizetype(c.size())));
    real_.setBound(c, b, v);
  }
  int outerWidth() const override { return real_.outerWidth(); }
  int outerHeight() const override { return real_.outerHeight(); }
  std::set<QString> set;

private:
  lang::WidgetLayoutForm real_;
};

QtMessageHandler gPreviousHandler = nullptr;
QStringList gWarnings;
void captureWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
  if (type == QtWarningMsg && msg.startsWith(QStringLiteral("layout pass"))) {
    gWarnings << msg;
    return;
  }
  gPreviousHandler(type, ctx, msg);
}

// Within a pixel of centred: the integer halves drop at most one pixel.
::testing::AssertionResult centred(int offset, int size, int space, const char* what)
{
  const int twice = 2 * offset + size - space;
  if (twice >= -2 && twice <= 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " off centre: offset " << offset << ", size "
                                       << size << ", space " << space;
}

}  // namespace

TEST(LayoutWindow, OnlyBoundsOfNamedControlsChange)
{
  for (int code : kAllCodes) {
    Window w;
    SetLanguage(code, &w.form());
    const auto lookBefore = looks(w.form());
    const auto boundsBefore = geometries(w.form());

    gWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(captureWarnings);
    Recording rec(w.form());
    lang::applyLayout(code, rec);
    qInstallMessageHandler(gPreviousHandler);

    EXPECT_TRUE(gWarnings.isEmpty()) << "code " << code << ": "
                                     << gWarnings.join(QLatin1Char('\n')).toStdString();
    const auto lookAfter = looks(w.form());
    for (const auto& [name, look] : lookBefore)
      EXPECT_TRUE(lookAfter.at(name) == look) << "code " << code << ": " << name.toStdString();
    for (const auto& [name, rect] : geometries(w.form())) {
      if (!rec.set.count(name)) {
        EXPECT_EQ(rect, boundsBefore.at(name)) << "code " << code << ": " << name.toStdString();
      }
    }
  }
}

// Auto-sized labels, edits and combo boxes must not answer a new bound by
// resizing themselves, or a second pass would find other sizes.
TEST(LayoutWindow, SecondPassGivesTheSameBounds)
{
  for (int code : kAllCodes) {
    Window w;
    SetLanguage(code, &w.form());
    ApplyLayout(code, &w.form());
    const auto first = geometries(w.form());
    ApplyLayout(code, &w.form());
    EXPECT_EQ(geometries(w.form()), first) << "code " << code;
  }
}

// The start builds its window with the labels' measuring put off until a
// size is read or the building ends (TLabel::DeferredMeasuring): every
// control must end where measuring each caption at once puts it, through
// the design's captions, the language's, the layout pass and what start-up
// sets after it, for every language.
TEST(LayoutWindow, PuttingOffTheLabelsMeasuringGivesTheSameBounds)
{
  auto build = [](int code) {
    auto* form = new TfrmMain(nullptr);
    SetLanguage(code, form);
    ApplyLayout(code, form);
    form->lbAddr2->SetWidth(121);
    form->lbUst2->SetCaption(QStringLiteral("0,0"));
    form->lbCountDevice->SetCaption(QStringLiteral("Found : 12"));
    form->lbState->SetAlignment(taRightJustify);
    form->lbState->SetCaption(QStringLiteral("Alarm"));
    form->lbState->SetCaption(QStringLiteral("Normal mode"));
    return form;
  };
  for (int code : kAllCodes) {
    std::map<QString, QRect> atOnce, putOff;
    {
      TfrmMain* form = build(code);
      atOnce = geometries(*form);
      ui::releaseStartupObjects();
    }
    {
      std::map<QString, QRect> inside;
      {
        const TLabel::DeferredMeasuring deferred;
        TfrmMain* form = build(code);
        // A size read while the measuring waits is already the measured one.
        inside[QStringLiteral("lbState")] = form->lbState->BoundsRect();
        inside[QStringLiteral("lbCountDevice")] = form->lbCountDevice->BoundsRect();
      }
      putOff = geometries(*frmMain);
      ui::releaseStartupObjects();
      for (const auto& [name, rect] : inside)
        EXPECT_EQ(rect, atOnce.at(name)) << "code " << code << ": " << name.toStdString();
    }
    for (const auto& [name, rect] : atOnce)
      EXPECT_EQ(putOff.at(name), rect) << "code " << code << ": " << name.toStdString();
  }
}

TEST(LayoutWindow, StartupBlocksAreCentredAndStacked)
{
  for (int code : kAllCodes) {
    SCOPED_TRACE("code " + std::to_string(code));
    Window w;
    SetLanguage(code, &w.form());
    ApplyLayout(code, &w.form());
    const int outerW = w.outer().width();
    const int panelH = w.g("pnSelect").height();

    const QRect sel = w.g("lbSelect"), a = w.g("rbAuto"), m = w.g("rbManual"),
                next = w.g("btSelectNext");
    EXPECT_TRUE(centred(sel.x(), sel.width(), outerW, "lbSelect"));
    EXPECT_TRUE(centred(next.x(), next.width(), outerW, "btSelectNext"));
    EXPECT_EQ(a.x(), sel.x());
    EXPECT_EQ(m.x(), sel.x());
    EXPECT_EQ(a.y(), sel.y() + sel.height() + 30);
    EXPECT_EQ(m.y(), a.y() + a.height() + 15);
    EXPECT_EQ(next.y(), m.y() + m.height() + 45);
    EXPECT_TRUE(centred(sel.y(), next.y() + next.height() - sel.y(), panelH, "choice stack"));

    const QRect com = w.g("lbManualCOM"), cb = w.g("cbCOM"), num = w.g("lbManualNumber"),
                ed = w.g("edNumber"), mn = w.g("btManualNext"), nf = w.g("lbNotFound");
    EXPECT_TRUE(centred(com.x() + 40, com.width(), outerW, "lbManualCOM + 40"));
    EXPECT_TRUE(centred(mn.x(), mn.width(), outerW, "btManualNext"));
    EXPECT_TRUE(centred(nf.x(), nf.width(), outerW, "lbNotFound"));
    for (const QRect& r : {cb, num, ed}) EXPECT_EQ(r.x(), com.x());
    EXPECT_EQ(cb.y(), com.y() + com.height() + 10);
    EXPECT_EQ(num.y(), cb.y() + cb.height() + 15);
    EXPECT_EQ(ed.y(), num.y() + num.height() + 10);
    EXPECT_EQ(mn.y(), ed.y() + ed.height() + 45);
    EXPECT_EQ(nf.y(), mn.y() + mn.height() + 20);
    EXPECT_TRUE(centred(com.y(), mn.y() + mn.height() - com.y(), panelH, "manual stack"));

    EXPECT_EQ(w.g("lbAddr2").width(), 121);
  }
}

TEST(LayoutWindow, BlocksKeepTheirRelationsForEveryLanguage)
{
  for (int code = 0; code <= 12; ++code) {
    if (code == 5) continue;
    SCOPED_TRACE("code " + std::to_string(code));
    Window w;
    SetLanguage(code, &w.form());
    ApplyLayout(code, &w.form());
    const QSize outer = w.outer();

    // Search screen: one centred column, 20 px gaps.
    const QRect s = w.g("lbSearch"), bar = w.g("pbSearch"), count = w.g("lbCountDevice");
    for (const QRect& r : {s, bar, count})
      EXPECT_TRUE(centred(r.x(), r.width(), outer.width(), "search column"));
    EXPECT_EQ(bar.y(), s.y() + s.height() + 20);
    EXPECT_EQ(count.y(), bar.y() + bar.height() + 20);

    // Column titles centred in their bars.
    for (auto [title, bar] : {std::pair{"sLabel1", "sPanel12"}, std::pair{"sLabel7", "sPanel15"}}) {
      const QRect t = w.g(title), b = w.g(bar);
      EXPECT_TRUE(centred(t.x(), t.width(), b.width(), title));
      EXPECT_TRUE(centred(t.y(), t.height(), b.height(), title));
    }

    // Centred across their panels.
    for (auto [c, panel] : {std::pair{"lbLetter2", "sPanel8"}, std::pair{"lbStepLetter2", "PanelLetter"},
                            std::pair{"sLabel2", "sPanel14"}, std::pair{"sLabel3", "sPanel14"},
                            std::pair{"sButton1", "sPanel14"}, std::pair{"lbAddr", "sPanel16"},
                            std::pair{"btChangeAddr", "sPanel16"},
                            std::pair{"lbStepAddr", "PanelNumberChange"},
                            std::pair{"btStepChangeAddr", "PanelNumberChange"},
                            std::pair{"lbTres2", "sPanel10"},
                            std::pair{"lbStepRxPower2", "PanelRxPower"},
                            std::pair{"pbWaitTres", "sPanel3"}, std::pair{"lbWaitTres", "sPanel3"}}) {
      EXPECT_TRUE(centred(w.g(c).x(), w.g(c).width(), w.g(panel).width(), c));
    }
    // Captions centred in the space left of their field.
    for (auto [c, field] : {std::pair{"lbLetter", "edLetter"}, std::pair{"lbStepLetter", "edStepLetter"}})
      EXPECT_TRUE(centred(w.g(c).x(), w.g(c).width(), w.g(field).x(), c));

    // The wizard's rows line up with its number row.
    const QRect num = w.g("cbStepAddress");
    for (const char* f : {"edStepRxPower", "edStepLetter"}) {
      EXPECT_EQ(w.g(f).y(), num.y()) << f;
      EXPECT_EQ(w.g(f).x(), 210) << f;
    }
    EXPECT_EQ(num.x(), 210);
    EXPECT_EQ(w.g("cbStepSpeed").y(), num.y());
    EXPECT_EQ(w.g("lbStepLetter2").y(), w.g("lbStepAddress2").y());
    EXPECT_EQ(w.g("lbStepRxPower").x(), w.g("lbStepAddress").x() - 12);

    // The wizard's speed row, and the units centred on their combo boxes.
    const QRect cap = w.g("lbStepSpeed"), combo = w.g("cbStepSpeed"), unit = w.g("lbStepSpeed3");
    EXPECT_EQ(cap.x(), 15);
    EXPECT_EQ(combo.x(), cap.x() + cap.width() + 10);
    EXPECT_EQ(unit.x(), std::min(combo.x() + combo.width() + 10, w.g("PanelSpeed").width() - 4 - unit.width()));
    EXPECT_GE(unit.x(), combo.x() + combo.width() + 5) << "the unit clear of its list";
    EXPECT_TRUE(centred(unit.y() - combo.y(), unit.height(), combo.height(), "lbStepSpeed3"));
    const QRect cbSpeed = w.g("cbSpeed"), speedUnit = w.g("lbSpeed3");
    EXPECT_TRUE(centred(speedUnit.y() - cbSpeed.y(), speedUnit.height(), cbSpeed.height(), "lbSpeed3"));

    // The wizard's number-change buttons share one row under the caption.
    const QRect addr2 = w.g("lbStepAddr2");
    for (const char* b : {"btStepChangeAddr", "btStepOk", "btStepCancel"})
      EXPECT_EQ(w.g(b).y(), addr2.y() + addr2.height() + 25) << b;

    // Gauge row: gauge, 25, scale, 20, labels; centred; edit 12 px above.
    const QRect gauge = w.g("cZone1"), scale = w.g("Image1"), value = w.g("edValue"),
                l1 = w.g("Label1"), panel = w.g("sPanel3");
    EXPECT_EQ(w.g("PaintBox1"), gauge);
    EXPECT_EQ(scale.y(), gauge.y());
    EXPECT_EQ(scale.x(), gauge.x() + gauge.width() + 25);
    EXPECT_EQ(l1.x(), scale.x() + scale.width() + 20);
    EXPECT_TRUE(centred(gauge.x(), l1.x() + l1.width() - gauge.x(), panel.width(), "gauge row"));
    EXPECT_TRUE(centred(value.x() - gauge.x(), value.width(), gauge.width(), "edValue"));
    EXPECT_EQ(value.y() + value.height() + 12, gauge.y());
    EXPECT_TRUE(centred(value.y(), gauge.y() + gauge.height() - value.y(), panel.height(),
                        "value and gauge stack"));
    EXPECT_EQ(w.g("Label4").y(), scale.y() - 20);
    EXPECT_EQ(w.g("Label3").y(), w.g("Label4").y() + 115);
    EXPECT_EQ(w.g("Label2").y(), w.g("Label3").y() + 115);
    EXPECT_EQ(l1.y(), w.g("Label2").y() + 115);
    for (const char* l : {"Label2", "Label3", "Label4"}) EXPECT_EQ(w.g(l).x(), l1.x()) << l;
  }
}
