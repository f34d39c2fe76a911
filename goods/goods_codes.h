#pragma once
// Codes and node texts shared by the category and product windows.
#include <QString>

namespace tillora {

// The next code after the last one stored: its number plus one with at least three digits
// ("041" → "042", "7" → "008", "999" → "1000"); "001" when there is none or it is no number.
QString proposeNextCode(const QString &lastCode);

// A category's node in every category tree: one blank, the code, three blanks, the name.
QString categoryNodeText(const QString &code, const QString &name);

} // namespace tillora
