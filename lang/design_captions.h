#pragma once
// The captions the main window is designed with, shown until a language is
// applied and kept afterwards by every control the applied table does not
// name (the short set of code 5 names only fourteen labels; the Korean set
// none of the wizard's captions). The form was designed with Russian
// placeholders, so a control whose design gives no caption of its own shows
// the Russian (code 1) text.

#include <QString>

#include <string_view>

namespace lang {

// The design caption of the control named `objectName`; empty for a control
// with none, or for an unknown name.
QString designCaption(std::string_view objectName);

// The window caption at design.
QString designWindowCaption();

// Status-bar panel 1 until the first search writes the port ("COM" written
// with Cyrillic letters, as designed).
QString designStatusPanel1();

}  // namespace lang
