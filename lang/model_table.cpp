#include "lang/model_table.h"

#include "lang/slots.h"

// The slots of codes 33 to 37 are declared in the order 37..33; rows go by
// code, so that order never matters here.
constexpr std::array<ModelRow, 14> kModelRows = {{
    {10, &MsgModel10},
    {16, &MsgModel16},
    {17, &MsgModel17},
    {18, &MsgModel18},
    {19, &MsgModel19},
    {21, &MsgModel21},
    {22, &MsgModel22},
    {23, &MsgModel23},
    {31, &MsgModel31},
    {33, &MsgModel33},
    {34, &MsgModel34},
    {35, &MsgModel35},
    {36, &MsgModel36},
    {37, &MsgModel37},
}};

const std::array<ModelRow, 14> ModelTable = kModelRows;

namespace lang {

const QString* modelSlot(int typeCode) noexcept {
  for (const ModelRow& row : kModelRows) {
    if (row.typeCode == typeCode) return row.name;
  }
  return nullptr;
}

}  // namespace lang
