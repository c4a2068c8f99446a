// Building the main window's controls from its design: parent, bounds, font,
// colour, visibility, enabled state and design text of each, then the event
// wiring. Each control gets its design font when it is made, so that it is
// never measured or laid out in its parent's font first.

#include <QRect>
#include <QStringList>

#include "lang/design_captions.h"
#include "platform/art.h"
#include "ui/MainForm.h"

namespace {

// Design properties that several kinds of control share, as flags.
enum : unsigned {
  // Each maker reads only some flags. applyCommon reads Hidden, Disabled, NoTab and Hand for every
  // control. Centre and FixedSize are read by makeLabel and makeEdit, Middle and Wrap by makeLabel
  // only, and ReadOnly and Digits by makeEdit only. FromOpenList is read by makeCombo only. A flag
  // passed to a maker that does not read it does nothing.
  Hidden = 1u << 0,
  Disabled = 1u << 1,
  ReadOnly = 1u << 2,
  Centre = 1u << 3,     // text centred horizontally
  Middle = 1u << 4,     // text centred vertically too
  Wrap = 1u << 5,       // word wrap
  // With this flag a label or an edit keeps its designed width and height instead of sizing
  // itself.
  FixedSize = 1u << 6,  // no auto-size: the designed size stays
  NoTab = 1u << 7,      // not reached with the Tab key
  Hand = 1u << 8,       // hand cursor
  Digits = 1u << 9,     // only digits can be typed
  // A list whose change goes to the sensor, or makes another sensor the one
  // in hand: only a pick from its opened list changes it. The focus reaches
  // such a list on its way through a column, the pointer passes over it,
  // and a stray arrow key, turn of the wheel or digit there would change a
  // sensor nobody meant to change.
  FromOpenList = 1u << 10,
};

// Every edit and combo box of the window has this light grey background.
constexpr TColor kFieldBackground = 0xF2F2F2;

// The height goes to TFont as given, sign included: most controls use negative heights, while the
// large figures and some titles use positive ones (18, 26, 32, 34, 40).
TFont tahoma(int height, TColor color = clWindowText, TFontStyles style = 0) {
  return TFont(QStringLiteral("Tahoma"), height, style, color);
}
TFont verdana(int height, TColor color = clWindowText, TFontStyles style = 0) {
  return TFont(QStringLiteral("Verdana"), height, style, color);
}
// These fix the colour to clBlack instead of the clWindowText default of tahoma and verdana.
TFont black(int height) { return tahoma(height, clBlack); }
TFont blackItalic(int height) { return tahoma(height, clBlack, fsItalic); }
TFont blackVerdana(int height) { return verdana(height, clBlack); }

// A control's text is looked up by its object name, so the name strings passed to the makers also
// serve as caption keys.
QString designText(const char* name) { return lang::designCaption(name); }

// Shared by every maker and by the controls built directly below. It sets the designed rectangle,
// then the four flags common to all kinds; the other flags are left to the calling maker.
void applyCommon(TControl* c, const QRect& r, unsigned flags) {
  c->SetBounds(r.x(), r.y(), r.width(), r.height());
  if (flags & Disabled) c->SetEnabled(false);
  if (flags & NoTab) c->SetTabStop(false);
  if (flags & Hand) c->SetCursor(crHandPoint);
  if (flags & Hidden) c->SetVisible(false);
}

TPanel* makePanel(QWidget* parent, const char* name, const QRect& r, TAlign align = alNone,
                  TBevelCut bevel = bvRaised, unsigned flags = 0) {
  // A panel carries no text of its own: its caption is emptied and the display of it is turned
  // off.
  auto* p = new TPanel(parent, name);
  p->SetCaption(QString());
  p->SetShowCaption(false);
  p->SetBevelOuter(bevel);
  applyCommon(p, r, flags);
  // The alignment comes after applyCommon, so an aligned panel starts from its designed rectangle.
  p->SetAlign(align);
  return p;
}

TLabel* makeLabel(QWidget* parent, const char* name, const QRect& r, const TFont& font,
                  unsigned flags = 0) {
  auto* l = new TLabel(parent, name, &font);
  applyCommon(l, r, flags);
  // The size and text flags are set before the caption, so they are in force when the caption
  // sizes the label. A FixedSize label keeps its box, and a Wrap label breaks its text inside that
  // box.
  if (flags & FixedSize) l->SetAutoSize(false);
  if (flags & Wrap) l->SetWordWrap(true);
  if (flags & Centre) l->SetAlignment(taCenter);
  if (flags & Middle) l->SetLayout(tlCenter);
  // The designed bounds give way to the caption's size. An empty caption
  // changes nothing, so it is measured (as one blank) here.
  const QString caption = designText(name);
  if (caption.isEmpty()) {
    l->AdjustBounds();
  } else {
    l->SetCaption(caption);
  }
  return l;
}

TEdit* makeEdit(QWidget* parent, const char* name, const QRect& r, const TFont& font,
                const QString& text, unsigned flags = 0) {
  auto* e = new TEdit(parent, name, &font);
  // AutoSize goes off before applyCommon sets the bounds, so the designed size is applied to an
  // edit that no longer sizes itself.
  if (flags & FixedSize) e->SetAutoSize(false);
  // Every edit made here gets the field background, read-only or not.
  e->SetColor(kFieldBackground);
  applyCommon(e, r, flags);
  if (flags & ReadOnly) e->SetReadOnly(true);
  if (flags & Centre) e->SetAlignment(taCenter);
  if (flags & Digits) e->SetNumbersOnly(true);
  // The starting text goes in last, after read-only, alignment and the digits limit are in place.
  e->SetText(text);
  return e;
}

TComboBox* makeCombo(QWidget* parent, const char* name, const QRect& r, const TFont& font,
                     TComboBoxStyle style, const QStringList& items = {}, const QString& text = {},
                     unsigned flags = 0) {
  auto* c = new TComboBox(parent, name, &font, style);
  c->SetColor(kFieldBackground);
  applyCommon(c, r, flags);
  if (flags & FromOpenList) c->SetPickFromListOnly(true);
  // Items are assigned before the starting text, so "15" is already in cbAddress's list when its
  // text is set to "15".
  c->Items().Assign(items);
  c->SetText(text);
  return c;
}

TButton* makeButton(QWidget* parent, const char* name, const QRect& r, unsigned flags = 0) {
  // Every button gets Tahoma at height -13 whatever its parent's font, and its caption from the
  // design texts under its name.
  const TFont font = tahoma(-13);
  auto* b = new TButton(parent, name, &font);
  applyCommon(b, r, flags);
  b->SetCaption(designText(name));
  return b;
}

TRadioButton* makeRadio(QWidget* parent, const char* name, const QRect& r, const TFont& font) {
  // Radio buttons take no flags: applyCommon gets 0.
  auto* b = new TRadioButton(parent, name, &font);
  applyCommon(b, r, 0);
  b->SetCaption(designText(name));
  return b;
}

// A design picture is part of the run folder; without it the control stays
// blank rather than keeping the window from opening.
template <class Picture>
void loadDesignPicture(Picture& picture, const char* file) {
  // Only EFOpenError is swallowed. Any other failure while loading a picture still propagates out
  // of the window's construction.
  try {
    picture.LoadFromFile(QString::fromLatin1(file));
  } catch (const EFOpenError&) {
  }
}

TSpeedButton* makeSpeedButton(QWidget* parent, const char* name, const QRect& r,
                              const char* glyph, TAlign align = alNone, unsigned flags = 0) {
  // A speed button shows a glyph and no text; if the glyph file is missing, loadDesignPicture
  // leaves the button blank.
  auto* b = new TSpeedButton(parent, name);
  applyCommon(b, r, flags);
  b->SetAlign(align);
  b->SetCaption(QString());
  loadDesignPicture(b->Glyph(), glyph);
  return b;
}

TCGauge* makeGauge(QWidget* parent, const char* name, const QRect& r, unsigned flags = 0) {
  // Both gauges, cZone1 and cStepZone1, come from here: each is a green vertical bar with no text
  // and a top value of 190.
  auto* g = new TCGauge(parent, name);
  applyCommon(g, r, flags);
  g->SetKind(gkVerticalBar);
  g->SetShowText(false);
  g->SetMaxValue(190);
  g->SetForeColor(clGreen);
  return g;
}

TProgressBar* makeProgress(QWidget* parent, const char* name, const QRect& r, int max) {
  // Every progress bar starts hidden, whatever the caller passes. The caller picks the maximum: 26
  // for the two threshold waits, 10000 for the search.
  auto* p = new TProgressBar(parent, name);
  applyCommon(p, r, Hidden);
  p->SetMax(max);
  return p;
}

TTimer* makeTimer(QObject* owner, const char* name, int intervalMs) {
  // Timers are made disabled with their interval already set, so none fires until a handler
  // enables it. Their owner is the window, not a panel.
  auto* t = new TTimer(owner, name);
  t->SetEnabled(false);
  t->SetInterval(intervalMs);
  return t;
}

// One list shared by cbSpeed and cbStepSpeed, so both combos offer the same three ranges in the
// same order.
const QStringList kSpeedItems{QStringLiteral(" 0,1...1"), QStringLiteral(" 0,1...4"),
                              QStringLiteral("0,1...10")};

}  // namespace

// Every control of the window: the panels, the search choice on one of
// them and the status bar, then the controls on the other panels and the
// window's prompt and search screen (createPanelControls), each parent's
// children in the order they always had.
void TfrmMain::createControls() {
  SetCaption(lang::designWindowCaption());
  SetFont(tahoma(-11));
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poScreenCenter);
  // The client area is 1016 by 565. The header runs from y 0 to 46, the middle band from 46 to 500
  // (454 high), the footer from 500 to 546, and the 19-pixel status bar from 546 to 565. Every
  // middle panel below is 454 high to fit that band.
  SetClientSize(1016, 565);

  // Aligned panels: where they stand at design is where a hidden one stays.
  sPanel1 = makePanel(this, "sPanel1", {0, 0, 1016, 46}, alTop, bvRaised, Hidden);
  sPanel4 = makePanel(this, "sPanel4", {0, 500, 1016, 46}, alBottom, bvLowered, Hidden);
  // The wizard splits the band into PanelStep, 450 wide at x 0, and a work area 566 wide at x 450;
  // 450 + 566 = 1016.
  PanelStep = makePanel(this, "PanelStep", {0, 46, 450, 454}, alLeft, bvRaised, Hidden);
  PanelSetup = makePanel(this, "PanelSetup", {450, 46, 566, 454}, alClient, bvNone, Hidden);
  // pnSelect, pnManual and PanelSetup share one rectangle and one alignment, and all three start
  // hidden.
  pnSelect = makePanel(this, "pnSelect", {450, 46, 566, 454}, alClient, bvNone, Hidden);
  pnManual = makePanel(this, "pnManual", {450, 46, 566, 454}, alClient, bvNone, Hidden);
  // The monitor's three columns are placed, not aligned: at x 0, 320 and 695, with widths 320, 375
  // and 320, ending at 1015.
  sPanel5 = makePanel(this, "sPanel5", {0, 46, 320, 454}, alNone, bvRaised, Hidden);
  sPanel3 = makePanel(this, "sPanel3", {320, 46, 375, 454}, alNone, bvLowered, Hidden);
  sPanel2 = makePanel(this, "sPanel2", {695, 46, 320, 454}, alNone, bvRaised, Hidden);

  // ---- search choice
  lbSelect = makeLabel(pnSelect, "lbSelect", {304, 135, 65, 23}, black(-19));
  rbAuto = makeRadio(pnSelect, "rbAuto", {304, 184, 200, 29}, tahoma(-19));
  // Automatic search is the preselected choice when the window opens.
  rbAuto->SetChecked(true);
  rbManual = makeRadio(pnSelect, "rbManual", {301, 232, 200, 29}, tahoma(-19));
  btSelectNext = makeButton(pnSelect, "btSelectNext", {270, 284, 96, 30});

  // ---- status bar: five fixed-width panels
  StatusBar1 = new TStatusBar(this, "StatusBar1");
  // The status bar is placed at y 546 and then aligned to the bottom, below sPanel4's footer band.
  applyCommon(StatusBar1, {0, 546, 1016, 19}, 0);
  StatusBar1->SetAlign(alBottom);
  // Five panels of 150, 100, 150, 400 and 50 pixels, 850 in all, less than the 1016 width. Only
  // the second panel gets a design text here.
  StatusBar1->AddPanel(150);
  StatusBar1->AddPanel(100, lang::designStatusPanel1());
  StatusBar1->AddPanel(150);
  StatusBar1->AddPanel(400);
  StatusBar1->AddPanel(50);

  // These two handlers are bound here because their controls are made in this function; bindEvents
  // wires the controls made by createPanelControls.
  btSelectNext->OnClick = std::bind_front(&TfrmMain::btSelectNextClick, this);
  StatusBar1->OnClick = std::bind_front(&TfrmMain::StatusBar1Click, this);
  // createPanelControls ends by calling bindEvents, so all remaining events are wired once every
  // control exists.
  createPanelControls();
}

// The controls behind the search choice, with their events.
void TfrmMain::createPanelControls() {

  // ---- manual connection
  lbManualCOM = makeLabel(pnManual, "lbManualCOM", {304, 135, 6, 23}, black(-19));
  // The port list is csDropDown without FromOpenList, so a port name can be typed as well as
  // picked.
  cbCOM = makeCombo(pnManual, "cbCOM", {120, 184, 145, 21}, black(-11), csDropDown);
  lbManualNumber = makeLabel(pnManual, "lbManualNumber", {312, 143, 6, 23}, black(-19));
  // Only digits can be typed into the sensor number, and edNumberChange follows each change.
  edNumber = makeEdit(pnManual, "edNumber", {119, 226, 145, 21}, black(-11), QString(), Digits);
  lbNotFound = makeLabel(pnManual, "lbNotFound", {320, 151, 6, 23}, black(-19), Hidden);
  btManualNext = makeButton(pnManual, "btManualNext", {270, 284, 96, 30});

  // ---- header
  sSpeedButton1 = makeSpeedButton(sPanel1, "sSpeedButton1", {0, 0, 40, 40},
                                  platform::art::kHeaderButton, alLeft);
  // The two header buttons are aligned left, 40 wide each, at x 0 and 40. shState fills the rest,
  // 936 wide from x 80, which is why centreOn adds the shape's own Left.
  sbtSound = makeSpeedButton(sPanel1, "sbtSound", {40, 0, 40, 40}, platform::art::kSoundDesign,
                             alLeft);
  shState = new TShape(sPanel1, "shState");
  applyCommon(shState, {80, 0, 936, 46}, 0);
  shState->SetAlign(alClient);
  shState->SetShape(stRectangle);
  shState->Brush().SetColor(clSilver);
  lbState = makeLabel(sPanel1, "lbState", {360, 6, 125, 25}, blackVerdana(-21));
  Image3 = new TImage(sPanel1, "Image3");
  // The logo sits at the header's right end with the hand cursor and is stretched to 47 by 36;
  // clicks go to Image3Click.
  applyCommon(Image3, {960, 2, 47, 36}, Hand);
  Image3->SetStretch(true);
  Image3->SetTransparent(true);
  loadDesignPicture(Image3->Picture(), platform::art::kLogo);

  // ---- left column: the sensor
  sPanel12 = makePanel(sPanel5, "sPanel12", {0, 0, 320, 30});
  // Bold Tahoma for the column title, as used for sLabel7 in the right column.
  sLabel1 = makeLabel(sPanel12, "sLabel1", {60, 9, 187, 16}, tahoma(-13, clBlack, fsBold));
  sPanel6 = makePanel(sPanel5, "sPanel6", {0, 30, 320, 142});
  lbAddress = makeLabel(sPanel6, "lbAddress", {38, 19, 99, 54}, blackVerdana(18), Centre);
  // Centre, Middle, Wrap and FixedSize together keep the 213 by 41 box and centre the wrapped text
  // in it both ways.
  lbAddress2 = makeLabel(sPanel6, "lbAddress2", {38, 95, 213, 41}, blackItalic(-13),
                         Centre | Middle | Wrap | FixedSize);
  // Only a found number can be chosen.
  cbAddress = makeCombo(sPanel6, "cbAddress", {180, 33, 75, 42}, black(34), csDropDownList,
                        {QStringLiteral("15")}, QStringLiteral("15"), FromOpenList);
  // The left column's panels stack at y 0, 30, 172 and 314; 30 + 142 + 142 + 140 = 454, the band's
  // height.
  sPanel7 = makePanel(sPanel5, "sPanel7", {0, 172, 320, 142});
  lbRxPower = makeLabel(sPanel7, "lbRxPower", {24, 28, 140, 61}, blackVerdana(18),
                        Centre | FixedSize);
  lbRxPower2 = makeLabel(sPanel7, "lbRxPower2", {24, 95, 271, 41}, blackItalic(-13),
                         Centre | Wrap | FixedSize);
  // edRxPower is read-only and disabled: it only shows a value and takes no input.
  edRxPower = makeEdit(sPanel7, "edRxPower", {180, 26, 75, 42}, black(34), QStringLiteral("0"),
                       ReadOnly | Disabled | Centre);
  sPanel8 = makePanel(sPanel5, "sPanel8", {0, 314, 320, 140});
  lbLetter = makeLabel(sPanel8, "lbLetter", {60, 44, 44, 18}, blackVerdana(18));
  lbLetter2 = makeLabel(sPanel8, "lbLetter2", {24, 85, 271, 49}, blackItalic(-13),
                        Centre | Wrap | FixedSize);
  // edLetter is also kept out of the Tab order.
  edLetter = makeEdit(sPanel8, "edLetter", {180, 24, 75, 42}, black(34), QStringLiteral("42"),
                      ReadOnly | Disabled | Centre | NoTab);

  // ---- middle column: gauge and scale
  cZone1 = makeGauge(sPanel3, "cZone1", {130, 80, 100, 350});
  // PaintBox1 takes the same rectangle as cZone1, and bindEvents gives the scale's mouse-down and
  // click handlers to it, not to the gauge.
  PaintBox1 = new TPaintBox(sPanel3, "PaintBox1");
  applyCommon(PaintBox1, {130, 80, 100, 350}, 0);
  Image1 = new TImage(sPanel3, "Image1");
  applyCommon(Image1, {253, 80, 47, 350}, 0);
  Image1->SetTransparent(true);
  // AutoSize is on, so the loaded scale picture may replace the designed 47 by 350 size.
  Image1->SetAutoSize(true);
  loadDesignPicture(Image1->Picture(), platform::art::kScale);
  // Four labels stand at x 322 beside the scale, at tops 400, 345, 230 and 115; their texts come
  // by name.
  Label1 = makeLabel(sPanel3, "Label1", {322, 400, 46, 40}, tahoma(40));
  Label2 = makeLabel(sPanel3, "Label2", {322, 345, 46, 40}, tahoma(40));
  Label3 = makeLabel(sPanel3, "Label3", {322, 230, 46, 40}, tahoma(40));
  Label4 = makeLabel(sPanel3, "Label4", {322, 115, 46, 40}, tahoma(40));
  edValue = makeEdit(sPanel3, "edValue", {130, 20, 100, 48}, black(40), QStringLiteral("0,0"),
                     ReadOnly | Centre | NoTab);
  // The threshold-wait label and bar start hidden; the bar's maximum is 26.
  lbWaitTres = makeLabel(sPanel3, "lbWaitTres", {67, 200, 153, 21}, black(-17), Hidden);
  pbWaitTres = makeProgress(sPanel3, "pbWaitTres", {64, 227, 150, 25}, 26);

  // ---- right column: settings
  sPanel15 = makePanel(sPanel2, "sPanel15", {0, 0, 320, 30});
  sLabel7 = makeLabel(sPanel15, "sLabel7", {25, 9, 184, 16}, tahoma(-13, clBlack, fsBold));
  // The right column's panels sit at y 30, 172 and 314, as in the left column.
  sPanel14 = makePanel(sPanel2, "sPanel14", {0, 30, 320, 142});
  sLabel3 = makeLabel(sPanel14, "sLabel3", {53, 6, 178, 18}, blackVerdana(18));
  sLabel2 = makeLabel(sPanel14, "sLabel2", {48, 29, 209, 96}, blackItalic(-13),
                      Centre | Wrap | FixedSize);
  sButton1 = makeButton(sPanel14, "sButton1", {80, 105, 150, 30});
  sPanel16 = makePanel(sPanel2, "sPanel16", {0, 172, 320, 142});
  lbAddr = makeLabel(sPanel16, "lbAddr", {53, 5, 213, 18}, blackVerdana(18));
  lbAddr2 = makeLabel(sPanel16, "lbAddr2", {24, 40, 121, 65}, blackVerdana(18),
                      Centre | Wrap | FixedSize);
  edAddr = makeEdit(sPanel16, "edAddr", {180, 41, 75, 42}, black(34), QStringLiteral("0"),
                    Disabled | Centre);
  btChangeAddr = makeButton(sPanel16, "btChangeAddr", {80, 105, 150, 30});
  // btOk and btCancel start hidden over btChangeAddr's place (btOk spans 56 to 139, btCancel 160
  // to 243, btChangeAddr 80 to 230, all near y 105). btOk also starts disabled.
  btOk = makeButton(sPanel16, "btOk", {56, 104, 83, 32}, Disabled | Hidden);
  btCancel = makeButton(sPanel16, "btCancel", {160, 104, 83, 32}, Hidden);
  sPanel11 = makePanel(sPanel2, "sPanel11", {0, 314, 320, 140});
  lbSpeed = makeLabel(sPanel11, "lbSpeed", {5, 11, 152, 36}, blackVerdana(18),
                      Centre | Wrap | FixedSize);
  lbSpeed2 = makeLabel(sPanel11, "lbSpeed2", {42, 74, 230, 53}, blackItalic(-13),
                       Wrap | FixedSize | Hidden);
  // lbSpeed3 stands at x 280, just past cbSpeed's right edge at 275.
  lbSpeed3 = makeLabel(sPanel11, "lbSpeed3", {280, 20, 23, 19}, black(-16));
  // Only one of the three ranges can be chosen: a typed text is no speed the
  // sensor has, and choosing it would send it speed code 0.
  cbSpeed = makeCombo(sPanel11, "cbSpeed", {180, 13, 95, 34}, black(26), csDropDownList,
                      kSpeedItems, QStringLiteral("0.1..10"), FromOpenList);
  // sPanel9 (y 30 to 243) and sPanel10 (y 243 to 456) overlap the three panels above them; both
  // start hidden, with the hand cursor.
  sPanel9 = makePanel(sPanel2, "sPanel9", {0, 30, 320, 213}, alNone, bvRaised, Hand | Hidden);
  lbUst = makeLabel(sPanel9, "lbUst", {16, 22, 158, 50}, blackVerdana(18),
                    Centre | Wrap | FixedSize | Hand);
  lbUst2 = makeLabel(sPanel9, "lbUst2", {24, 102, 289, 34}, blackItalic(-13),
                     Centre | Wrap | FixedSize | Hand);
  // edUst is read-only, out of the Tab order and fixed-size.
  edUst = makeEdit(sPanel9, "edUst", {180, 20, 75, 42}, black(32), QStringLiteral("0,0"),
                   ReadOnly | Centre | NoTab | Hand | FixedSize);
  btNext = makeButton(sPanel9, "btNext", {80, 171, 150, 30});
  sPanel10 = makePanel(sPanel2, "sPanel10", {0, 243, 320, 213}, alNone, bvRaised, Hand | Hidden);
  lbTres = makeLabel(sPanel10, "lbTres", {13, 15, 141, 36}, blackVerdana(18), Centre | Hand);
  lbTres2 = makeLabel(sPanel10, "lbTres2", {6, 94, 299, 53}, blackItalic(-13),
                      Wrap | FixedSize | Hand);
  edTres = makeEdit(sPanel10, "edTres", {180, 15, 60, 42}, black(34), QStringLiteral("0,0"),
                    ReadOnly | Centre | NoTab | Hand | FixedSize);
  // btCloseSetting starts disabled.
  btCloseSetting = makeButton(sPanel10, "btCloseSetting", {88, 175, 150, 30}, Disabled);

  // ---- footer
  shStatus = new TShape(sPanel4, "shStatus");
  // The footer shape, like the header's, fills its panel in silver.
  applyCommon(shStatus, {0, 0, 1016, 46}, 0);
  shStatus->SetAlign(alClient);
  shStatus->SetShape(stRectangle);
  shStatus->Brush().SetColor(clSilver);
  lbStatus = makeLabel(sPanel4, "lbStatus", {151, 16, 6, 19}, blackVerdana(-16));

  // ---- wizard step column
  lbStep = makeLabel(PanelStep, "lbStep", {181, 7, 67, 29}, tahoma(-24));
  // A top-line bevel, 450 wide at y 52, separates the step title from the hint.
  sBevel1 = new TBevel(PanelStep, "sBevel1");
  applyCommon(sBevel1, {0, 52, 450, 3}, 0);
  sBevel1->SetShape(bsTopLine);
  // lbHint keeps its 387 by 330 box and wraps the hint text inside it.
  lbHint = makeLabel(PanelStep, "lbHint", {38, 80, 387, 330}, tahoma(-16), Wrap | FixedSize);
  // btBack starts disabled. btContinue and btEndSetting share the rectangle at x 172, between
  // btBack at 78 and btNextStep at 274, and both start hidden.
  btBack = makeButton(PanelStep, "btBack", {78, 420, 96, 30}, Disabled);
  btNextStep = makeButton(PanelStep, "btNextStep", {274, 421, 96, 30});
  btContinue = makeButton(PanelStep, "btContinue", {172, 420, 96, 30}, Hidden);
  btEndSetting = makeButton(PanelStep, "btEndSetting", {172, 420, 96, 30}, Hidden);

  // ---- wizard work area: the six step panels, one shown at a time
  PanelAddress = makePanel(PanelSetup, "PanelAddress", {-121, 57, 320, 213}, alNone, bvNone, Hidden);
  lbStepAddress = makeLabel(PanelAddress, "lbStepAddress", {38, 27, 94, 57}, black(-16), Centre);
  lbStepAddress2 = makeLabel(PanelAddress, "lbStepAddress2", {10, 95, 249, 38}, black(-16),
                             Centre | Wrap);
  // Only a found number can be chosen.
  cbStepAddress = makeCombo(PanelAddress, "cbStepAddress", {180, 33, 75, 42}, black(34), csDropDownList,
                            {}, {}, FromOpenList);

  // PanelNumberChange, PanelRxPower, PanelLetter, PanelSpeed and PanelUst share the rectangle at
  // 123,106, 320 by 213; PanelTres sits at x 200. All start hidden.
  PanelNumberChange =
      makePanel(PanelSetup, "PanelNumberChange", {123, 106, 320, 213}, alNone, bvNone, Hidden);
  lbStepAddr = makeLabel(PanelNumberChange, "lbStepAddr", {53, 5, 213, 18}, blackVerdana(18), Centre);
  lbStepAddr2 = makeLabel(PanelNumberChange, "lbStepAddr2", {15, 40, 121, 58}, blackVerdana(18),
                          Wrap | FixedSize);
  edStepAddr = makeEdit(PanelNumberChange, "edStepAddr", {232, 39, 75, 42}, black(34),
                        QStringLiteral("0"), Disabled | Centre);
  // As on the monitor, btStepOk and btStepCancel start hidden over btStepChangeAddr, and btStepOk
  // starts disabled.
  btStepChangeAddr = makeButton(PanelNumberChange, "btStepChangeAddr", {80, 105, 150, 30});
  btStepOk = makeButton(PanelNumberChange, "btStepOk", {56, 104, 83, 32}, Disabled | Hidden);
  btStepCancel = makeButton(PanelNumberChange, "btStepCancel", {160, 104, 83, 32}, Hidden);

  PanelRxPower = makePanel(PanelSetup, "PanelRxPower", {123, 106, 320, 213}, alNone, bvNone, Hidden);
  lbStepRxPower = makeLabel(PanelRxPower, "lbStepRxPower", {38, 28, 140, 61}, black(-16),
                            Centre | FixedSize);
  // The supply verdict wraps to a second line where it is wider than the
  // panel ("near the allowed limit" in English and Russian), as the letter
  // verdict does in its box; a short one stands centred in the box.
  lbStepRxPower2 = makeLabel(PanelRxPower, "lbStepRxPower2", {24, 95, 300, 38}, black(-16),
                             Centre | Middle | Wrap | FixedSize);
  edStepRxPower = makeEdit(PanelRxPower, "edStepRxPower", {180, 26, 75, 42}, black(34),
                           QStringLiteral("0"), ReadOnly | Disabled | Centre);

  PanelLetter = makePanel(PanelSetup, "PanelLetter", {123, 106, 320, 213}, alNone, bvNone, Hidden);
  lbStepLetter = makeLabel(PanelLetter, "lbStepLetter", {60, 44, 40, 19}, black(-16), Centre);
  lbStepLetter2 = makeLabel(PanelLetter, "lbStepLetter2", {24, 85, 271, 49}, black(-16),
                            Centre | Middle | Wrap | FixedSize);
  edStepLetter = makeEdit(PanelLetter, "edStepLetter", {180, 24, 75, 42}, black(34),
                          QStringLiteral("42"), ReadOnly | Disabled | Centre | NoTab);

  // PanelSpeed is the only step panel with a raised bevel; the others have none.
  PanelSpeed = makePanel(PanelSetup, "PanelSpeed", {123, 106, 320, 213}, alNone, bvRaised, Hidden);
  lbStepSpeed = makeLabel(PanelSpeed, "lbStepSpeed", {34, 19, 156, 70}, black(-16),
                          Centre | Wrap | FixedSize);
  lbStepSpeed2 = makeLabel(PanelSpeed, "lbStepSpeed2", {115, 74, 270, 60}, black(-16),
                           Wrap | FixedSize);
  lbStepSpeed3 = makeLabel(PanelSpeed, "lbStepSpeed3", {80, 19, 23, 19}, black(-16));
  // Only one of the three ranges can be chosen.
  cbStepSpeed = makeCombo(PanelSpeed, "cbStepSpeed", {246, 15, 95, 34}, black(26), csDropDownList,
                          kSpeedItems, QStringLiteral("  0"), FromOpenList);

  // PanelUst carries the hand cursor, like PanelTres and the monitor's sPanel9 and sPanel10.
  PanelUst = makePanel(PanelSetup, "PanelUst", {123, 106, 320, 213}, alNone, bvNone, Hand | Hidden);
  lbStepUst = makeLabel(PanelUst, "lbStepUst", {16, 48, 158, 50}, blackVerdana(18),
                        Centre | Wrap | FixedSize | Hand);
  lbStepUst2 = makeLabel(PanelUst, "lbStepUst2", {24, 128, 289, 34}, blackItalic(-13),
                         Wrap | FixedSize | Hand | Hidden);
  edStepUst = makeEdit(PanelUst, "edStepUst", {196, 47, 75, 42}, black(32), QStringLiteral("0,0"),
                       ReadOnly | Centre | NoTab | Hand | FixedSize);

  PanelTres = makePanel(PanelSetup, "PanelTres", {200, 106, 320, 213}, alNone, bvNone, Hand | Hidden);
  lbStepTres = makeLabel(PanelTres, "lbStepTres", {55, 22, 141, 36}, blackVerdana(18), Centre);

  // the threshold step's controls stand on the work area itself
  cStepZone1 = makeGauge(PanelSetup, "cStepZone1", {135, 70, 100, 350}, Hidden);
  // StepPaintBox1 takes the same rectangle as cStepZone1; both start hidden, and the step scale's
  // mouse handlers are bound to the box.
  StepPaintBox1 = new TPaintBox(PanelSetup, "StepPaintBox1");
  applyCommon(StepPaintBox1, {135, 70, 100, 350}, Hidden);
  Image4 = new TImage(PanelSetup, "Image4");
  // Hidden until the threshold step shows it: it takes the scale's clicks,
  // and shown over the other steps' panels it would take theirs.
  applyCommon(Image4, {270, 70, 47, 350}, Hidden);
  Image4->SetTransparent(true);
  // A picture box lies beneath the panels beside it, as on the original
  // platform: this one stays visible and would take the clicks meant for
  // the number-change panel's buttons it overlaps.
  Image4->SendToBack();
  // Labels 5 to 8 stand beside the step scale at x 325, at tops 392, 281, 165 and 48, all hidden.
  Label5 = makeLabel(PanelSetup, "Label5", {325, 392, 46, 40}, tahoma(40), Hidden);
  Label6 = makeLabel(PanelSetup, "Label6", {325, 281, 46, 40}, tahoma(40), Hidden);
  Label7 = makeLabel(PanelSetup, "Label7", {325, 165, 46, 40}, tahoma(40), Hidden);
  Label8 = makeLabel(PanelSetup, "Label8", {325, 48, 46, 40}, tahoma(40), Hidden);
  // edStepTres carries every display flag: read-only, disabled, centred, out of the Tab order,
  // hand cursor, fixed size and hidden.
  edStepTres = makeEdit(PanelSetup, "edStepTres", {135, 22, 100, 42}, black(34),
                        QStringLiteral("0,0"),
                        ReadOnly | Disabled | Centre | NoTab | Hand | FixedSize | Hidden);
  // The plus and minus speed buttons sit at x 100, left of the step gauge at 135, and start
  // hidden.
  btStepPlus = makeSpeedButton(PanelSetup, "btStepPlus", {100, 72, 24, 24},
                               platform::art::kStepPlus, alNone, Hidden);
  btStepMinus = makeSpeedButton(PanelSetup, "btStepMinus", {100, 113, 24, 24},
                                platform::art::kStepMinus, alNone, Hidden);
  // pbStepWaitTres has the same maximum of 26 as pbWaitTres.
  pbStepWaitTres = makeProgress(PanelSetup, "pbStepWaitTres", {140, 195, 150, 25}, 26);
  lbTresholLevel = makeLabel(PanelSetup, "lbTresholLevel", {35, 224, 93, 16}, black(-13), Hidden);
  lbStepTres2 = makeLabel(PanelSetup, "lbStepTres2", {390, 200, 234, 80}, blackItalic(-13),
                          Wrap | FixedSize | Hand | Hidden);

  // ---- first-launch prompt and search screen, over the panels
  lbLanguage = makeLabel(this, "lbLanguage", {452, 303, 6, 23}, black(-19), Hidden);
  // The language list is editable and has no FromOpenList, so its changes are not limited to picks
  // from the opened list; every change goes to cbLanguageChange.
  cbLanguage = makeCombo(this, "cbLanguage", {416, 330, 168, 27}, black(-16), csDropDown,
                         {QStringLiteral("Русский"), QStringLiteral("English"),
                          QStringLiteral("Deutsch"), QStringLiteral("Francais"),
                          QStringLiteral("Español"), QStringLiteral("Português"),
                          QStringLiteral("Český"), QStringLiteral("Српски"),
                          QStringLiteral("Svenska"), QStringLiteral("Hrvatski"),
                          QStringLiteral("Italian")},
                         QString(), Hidden);
  lbSearch = makeLabel(this, "lbSearch", {300, 275, 11, 25}, black(-21), Hidden);
  lbCountDevice = makeLabel(this, "lbCountDevice", {296, 416, 105, 23}, tahoma(-19), Hidden);
  // The search bar's maximum is 10000.
  pbSearch = makeProgress(this, "pbSearch", {320, 300, 225, 42}, 10000);

  // ---- actions and timers
  ActionList1 = new TActionList(this, "ActionList1");
  // Both actions live in ActionList1 and are wired in bindEvents.
  cbChange2 = new TAction(ActionList1, "cbChange2");
  actOpros = new TAction(ActionList1, "actOpros");

  // Each timer's interval is read from ui::timing() once, here.
  const ui::Timing& t = ui::timing();
  TimerSearch = makeTimer(this, "TimerSearch", t.searchMs);
  Timer_ReqID = makeTimer(this, "Timer_ReqID", t.reqIdMs);
  Timer_RxPower = makeTimer(this, "Timer_RxPower", t.rxPowerMs);
  Timer_Ust = makeTimer(this, "Timer_Ust", t.ustMs);
  Timer_Tres = makeTimer(this, "Timer_Tres", t.tresMs);
  Timer4 = makeTimer(this, "Timer4", t.soundRearmMs);

  // bindEvents dereferences every control pointer, so it must run after the last control is made.
  bindEvents();
}

void TfrmMain::bindEvents() {
  // Each handler is bound with std::bind_front to this window, so every event function holds this
  // window's pointer.
  OnPaint = std::bind_front(&TfrmMain::FormPaint, this);
  OnClose = std::bind_front(&TfrmMain::FormClose, this);

  cbLanguage->OnChange = std::bind_front(&TfrmMain::cbLanguageChange, this);

  btManualNext->OnClick = std::bind_front(&TfrmMain::btManualNextClick, this);
  edNumber->OnChange = std::bind_front(&TfrmMain::edNumberChange, this);

  sSpeedButton1->OnClick = std::bind_front(&TfrmMain::sSpeedButton1Click, this);
  Image3->OnClick = std::bind_front(&TfrmMain::Image3Click, this);

  sbtSound->OnClick = std::bind_front(&TfrmMain::sbtSoundClick, this);
  // The two lists that change the sensor, cbAddress and cbSpeed, get both OnCloseUp and OnChange;
  // the step lists cbStepAddress and cbStepSpeed get OnChange only.
  cbAddress->OnCloseUp = std::bind_front(&TfrmMain::cbAddressCloseUp, this);
  cbAddress->OnChange = std::bind_front(&TfrmMain::cbAddressChange, this);
  edRxPower->OnMouseMove = std::bind_front(&TfrmMain::edRxPowerMouseMove, this);
  edLetter->OnMouseMove = std::bind_front(&TfrmMain::edLetterMouseMove, this);
  edValue->OnMouseMove = std::bind_front(&TfrmMain::edValueMouseMove, this);
  // The scale answers in two parts: the paint box over the gauge and the picture beside it both
  // get mouse-down and click.
  PaintBox1->OnMouseDown = std::bind_front(&TfrmMain::PaintBox1MouseDown, this);
  PaintBox1->OnClick = std::bind_front(&TfrmMain::PaintBox1Click, this);
  Image1->OnMouseDown = std::bind_front(&TfrmMain::Image1MouseDown, this);
  Image1->OnClick = std::bind_front(&TfrmMain::Image1Click, this);
  sButton1->OnClick = std::bind_front(&TfrmMain::sButton1Click, this);
  cbSpeed->OnChange = std::bind_front(&TfrmMain::cbSpeedChange, this);
  cbSpeed->OnCloseUp = std::bind_front(&TfrmMain::cbSpeedCloseUp, this);

  btChangeAddr->OnClick = std::bind_front(&TfrmMain::btChangeAddrClick, this);
  btOk->OnClick = std::bind_front(&TfrmMain::btOkClick, this);
  btCancel->OnClick = std::bind_front(&TfrmMain::btCancelClick, this);
  edAddr->OnChange = std::bind_front(&TfrmMain::edAddrChange, this);
  // edAddr also gets OnKeyPress; edStepAddr has OnChange only.
  edAddr->OnKeyPress = std::bind_front(&TfrmMain::edAddrKeyPress, this);
  btStepChangeAddr->OnClick = std::bind_front(&TfrmMain::btStepChangeAddrClick, this);
  btStepOk->OnClick = std::bind_front(&TfrmMain::btStepOkClick, this);
  btStepCancel->OnClick = std::bind_front(&TfrmMain::btStepCancelClick, this);
  edStepAddr->OnChange = std::bind_front(&TfrmMain::edStepAddrChange, this);

  btNextStep->OnClick = std::bind_front(&TfrmMain::btNextStepClick, this);
  btBack->OnClick = std::bind_front(&TfrmMain::btBackClick, this);
  cbStepAddress->OnChange = std::bind_front(&TfrmMain::cbStepAddressChange, this);
  cbStepSpeed->OnChange = std::bind_front(&TfrmMain::cbStepSpeedChange, this);
  btStepMinus->OnClick = std::bind_front(&TfrmMain::btStepMinusClick, this);
  btStepPlus->OnClick = std::bind_front(&TfrmMain::btStepPlusClick, this);
  btContinue->OnClick = std::bind_front(&TfrmMain::btContinueClick, this);
  btEndSetting->OnClick = std::bind_front(&TfrmMain::btEndSettingClick, this);
  StepPaintBox1->OnMouseDown = std::bind_front(&TfrmMain::StepPaintBox1MouseDown, this);
  StepPaintBox1->OnClick = std::bind_front(&TfrmMain::StepPaintBox1Click, this);
  Image4->OnMouseDown = std::bind_front(&TfrmMain::Image4MouseDown, this);
  Image4->OnClick = std::bind_front(&TfrmMain::Image4Click, this);

  cbChange2->OnExecute = std::bind_front(&TfrmMain::cbChange2Execute, this);
  actOpros->OnExecute = std::bind_front(&TfrmMain::actOprosExecute, this);

  // The timers were made disabled, so these handlers run only after some handler enables their
  // timer.
  TimerSearch->OnTimer = std::bind_front(&TfrmMain::TimerSearchTimer, this);
  Timer_ReqID->OnTimer = std::bind_front(&TfrmMain::Timer_ReqIDTimer, this);
  Timer_RxPower->OnTimer = std::bind_front(&TfrmMain::Timer_RxPowerTimer, this);
  Timer_Ust->OnTimer = std::bind_front(&TfrmMain::Timer_UstTimer, this);
  Timer_Tres->OnTimer = std::bind_front(&TfrmMain::Timer_TresTimer, this);
  Timer4->OnTimer = std::bind_front(&TfrmMain::Timer4Timer, this);
}
