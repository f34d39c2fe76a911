/*
 * Finds each cell in one flat list by row times field count plus column, where the row is the
 * cursor's for value() and row() but the caller's for valueAt(), which leaves the cursor alone.
 */
#include "platform/db/recordset.h"

#include "platform/db/error.h"

namespace platform::db {

Recordset::Recordset(QStringList fields, QVariantList values)
    : fields_(std::move(fields)), values_(std::move(values))
{
}

int Recordset::fieldIndex(const QString &field) const
{
    // When two columns share a name the first one wins; the later one can be read only by index.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw Error(Error::UnknownField, QStringLiteral("记录集中没有字段“%1”").arg(field));
    return value(index);
}

QVariant Recordset::value(int index) const
{
    if (eof())
        throw Error(Error::NoCurrentRecord, QStringLiteral("记录集没有当前记录"));
    if (index < 0 || index >= fields_.size())
        throw Error(Error::UnknownField, QStringLiteral("记录集中没有第 %1 个字段").arg(index));
    // With 3 fields, row 2 and index 1 read element 2 * 3 + 1 = 7.
    return values_.at(row_ * fields_.size() + index);
}

QVariantList Recordset::row() const
{
    if (eof())
        throw Error(Error::NoCurrentRecord, QStringLiteral("记录集没有当前记录"));
    return values_.mid(row_ * fields_.size(), fields_.size());
}

QVariant Recordset::valueAt(int row, int index) const
{
    if (row < 0 || row >= recordCount() || index < 0 || index >= fields_.size())
        return {};
    return values_.at(row * fields_.size() + index);
}

} // namespace platform::db
