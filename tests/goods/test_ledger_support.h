#pragma once
// What the ledger and stock list tests share.
#include <QStringList>

#include "platform/ui/list_view.h"

namespace testsupport {

// Every cell of one list line, first column first.
inline QStringList listLine(const platform::ui::ListView *list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->columnHeaderCount(); ++c)
        cells.append(list->cellText(row, c));
    return cells;
}

} // namespace testsupport
