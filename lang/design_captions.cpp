#include "lang/design_captions.h"

#include <array>
#include <utility>

#include "lang/tables.h"
#include "lang/targets.h"

namespace lang {
namespace {

using Caption = std::pair<std::string_view, const char16_t*>;

// Captions the design gives explicitly; they win over the Russian fallback.
// Several are controls that no table names (the state, search and step
// labels and the scale numbers).
constexpr std::array<Caption, 15> kDesigned = {{
    {"lbSearch", u"1"},
    {"lbCountDevice", u"Найдено : 0"},
    {"lbState", u"Неизвестно"},
    {"lbSpeed3", u"м/с"},
    {"lbStepSpeed3", u"м/с"},
    {"lbStep", u"Шаг 1"},
    {"Label1", u"0.0"},
    {"Label2", u"1.0"},
    {"Label3", u"2.0"},
    {"Label4", u"3.0"},
    {"Label5", u"0.0"},
    {"Label6", u"1.0"},
    {"Label7", u"2.0"},
    {"Label8", u"3.0"},
    {"frmMain", u"Config Velmora Series v2.64"},
}};

}  // namespace

QString designCaption(std::string_view objectName) {
  for (const auto& [name, text] : kDesigned) {
    if (name == objectName) return QString::fromUtf16(text);
  }
  for (const Entry& e : kTableRussian) {
    if (isControl(e.target) && targetName(e.target) == objectName) {
      return QString::fromUtf16(e.text);
    }
  }
  return {};
}

QString designWindowCaption() { return designCaption("frmMain"); }

QString designStatusPanel1() { return QString::fromUtf16(u"\u0421\u041E\u041C 3"); }

}  // namespace lang
