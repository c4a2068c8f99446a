#pragma once
// Which device type codes are sensors of this system, and which message slot
// names each model. A row holds the slot, not its text, so a lookup shows the
// name of the language in effect at that moment.

#include <QString>

#include <array>
#include <cstdint>

struct ModelRow {
  std::uint8_t typeCode;
  const QString* name;
};

// The fourteen known models, by type code.
extern const std::array<ModelRow, 14> ModelTable;

namespace lang {

// The model-name slot of `typeCode`, or nullptr when the code is no sensor of
// this system (any value outside the table, including values beyond a byte).
const QString* modelSlot(int typeCode) noexcept;

}  // namespace lang
