#pragma once
// What a data window says when another counter deleted the row it was about to change or
// delete: the clerk learns that nothing was saved, instead of reading a success.
#include <QString>

namespace common {

inline const QString kChangedRowGone = QStringLiteral("这条记录已被其他用户删除，修改没有保存。");
inline const QString kDeletedRowGone = QStringLiteral("这条记录已被其他用户删除。");

} // namespace common
