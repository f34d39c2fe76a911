#pragma once
#include <QString>

namespace tillora {

// A failure that ends a page-set load, a print run or a preview page: the message names what
// went wrong (the key, the row and column, the printer).
struct PrintFailure {
    QString message;
};

} // namespace tillora
