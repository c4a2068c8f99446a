#pragma once
// The thirteen language tables, one source file each (texts_NN_xx.cpp).
// Each file defines exactly one of these spans over a constexpr Entry array.

#include "lang/targets.h"

namespace lang {

extern const Table kTableEnglish;     // code 0
extern const Table kTableRussian;     // code 1
extern const Table kTableGerman;      // code 2
extern const Table kTableFrench;      // code 3
extern const Table kTableSpanish;     // code 4
extern const Table kTableRussianShort;// code 5
extern const Table kTableCzech;       // code 6
extern const Table kTableKorean;      // code 7
extern const Table kTableSerbian;     // code 8
extern const Table kTableSwedish;     // code 9
extern const Table kTableCroatian;    // code 10
extern const Table kTableItalian;     // code 11
extern const Table kTableChinese;     // code 12

}  // namespace lang
