/*
 * Applies one language's text table. Each entry goes to its message slot if it has one; otherwise,
 * given a form, it goes to the window title, to status panel 4, or to the named control's Caption
 * or text property. The table is picked by code through perLanguage, so codes outside 0..12 get
 * the short set.
 */
#include "lang/language.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <QtDebug>

#include "lang/slots.h"
#include "lang/tables.h"

int LanguageIndex = 0;

namespace lang {
namespace {

// Table references, not copies: the spans are defined in other translation
// units, so they are read at call time rather than during static init.
const std::array<const Table*, kLanguageCount> kTables = {
    &kTableEnglish, &kTableRussian,      &kTableGerman,  &kTableFrench,
    &kTableSpanish, &kTableRussianShort, &kTableCzech,   &kTableKorean,
    &kTableSerbian, &kTableSwedish,      &kTableCroatian, &kTableItalian,
    &kTableChinese,
};

// Caption is written when a control declares both properties.
void setCaption(QObject* control, const QString& text) {
  // A property write to an undeclared name would silently create a dynamic
  // property and show nothing, so only declared properties are written.
  const QMetaObject* meta = control->metaObject();
  if (meta->indexOfProperty("Caption") >= 0) {
    control->setProperty("Caption", text);
  } else if (meta->indexOfProperty("text") >= 0) {
    control->setProperty("text", text);
  } else {
    qWarning("SetLanguage: control %s has no caption", qPrintable(control->objectName()));
  }
}

void setControlText(QWidget* form, Target target, const QString& text) {
  const std::string_view name = targetName(target);
  QObject* control =
      form->findChild<QObject*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  if (control) setCaption(control, text);
}

void setStatusPanel(QWidget* form, int index, const QString& text) {
  QObject* bar = form->findChild<QObject*>(QStringLiteral("StatusBar1"));
  if (!bar) return;
  // invokeMethod returns false if the bar has no such invokable method; the text is then dropped
  // with a warning.
  if (!QMetaObject::invokeMethod(bar, "setPanelText", Qt::DirectConnection, Q_ARG(int, index),
                                 Q_ARG(QString, text))) {
    qWarning("SetLanguage: StatusBar1 has no setPanelText(int, QString)");
  }
}

}  // namespace

// Returns the referenced Table by value; code 42, for example, maps through languageRow to row 5,
// the short Russian set.
Table languageTable(int code) noexcept { return *perLanguage(kTables, code); }

}  // namespace lang

void SetLanguage(int code, QWidget* form) {
  using lang::Target;
  for (const lang::Entry& e : lang::languageTable(code)) {
    const QString text = QString::fromUtf16(e.text);
    // A target that has a slot is never also looked up on the form.
    if (QString* slot = lang::slotFor(e.target)) {
      *slot = text;
      continue;
    }
    if (!form) continue;
    if (e.target == Target::WindowCaption) {
      form->setWindowTitle(text);
    } else if (e.target == Target::StatusPanel4) {
      lang::setStatusPanel(form, 4, text);
    } else if (lang::isControl(e.target)) {
      lang::setControlText(form, e.target, text);
    }
  }
}

// Needs a non-null form: unlike SetLanguage, it hands form straight to findChild without a check.
void SetControlTexts(int code, QWidget* form) {
  for (const lang::Entry& e : lang::languageTable(code)) {
    if (lang::isControl(e.target)) lang::setControlText(form, e.target, QString::fromUtf16(e.text));
  }
}
