#pragma once
// The schema as databases were before figures were exact (binary floating point where the
// decimals are now, unless exactFigures) and before the columns that came later.
#include "platform/db/table_def.h"

namespace testsupport {

platform::db::Schema olderSchema(bool exactFigures = false);

} // namespace testsupport
