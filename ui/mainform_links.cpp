// Small handlers that belong to no view: the maker's logo, the identify
// timer, and the header button and status bar that do nothing on a click.

#include <QDesktopServices>
#include <QUrl>

#include "lang/model_table.h"
#include "link/device.h"
#include "platform/ini_file.h"
#include "ui/MainForm.h"

namespace {

ui::UrlOpener& urlOpener() {
  static ui::UrlOpener opener;
  return opener;
}

}  // namespace

namespace ui {

void setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

QString makerWebPage() {
  if (SettingsIni == nullptr) return {};
  const QString text =
      SettingsIni->ReadString(QStringLiteral("General"), QStringLiteral("WebPage"), QString())
          .trimmed();
  if (text.isEmpty()) return {};
  // The address comes from a file the user can edit: only a web address is
  // handed on, never a file, a program or another scheme's handler.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url.toString();
}

}  // namespace ui

void TfrmMain::Image3Click(TObject* /*Sender*/) {
  const QString page = ui::makerWebPage();
  if (page.isEmpty()) return;
  // Whether a browser opened is not reported: without one nothing happens.
  const QUrl url(page);
  if (urlOpener()) {
    urlOpener()(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

void TfrmMain::Timer_ReqIDTimer(TObject* /*Sender*/) {
  if (TheDevice == nullptr) return;
  // Keeps the sensor's line active. An answer names the sensor's model in
  // the status bar: a first poll whose identify went unanswered named none.
  unsigned char reply[ExchangeResultSize] = {};
  const bool answered = TheDevice->QueryInfo(TheDevice->address.load(), reply) == 0;
  if (answered) ShowIdentifiedModel(reply[1]);
  WizardIdentifyAnswered(answered);
}

void TfrmMain::ShowIdentifiedModel(std::uint8_t modelCode) {
  const QString* model = lang::modelSlot(modelCode);
  StatusBar1->setPanelText(0, model != nullptr ? *model : QString());
}

void TfrmMain::sSpeedButton1Click(TObject* /*Sender*/) {}

void TfrmMain::StatusBar1Click(TObject* /*Sender*/) {}
