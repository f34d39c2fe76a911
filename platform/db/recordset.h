#pragma once
// A static snapshot of a query's rows: read once, then walked with moveNext() until eof().
// Field names compare case-insensitively (PostgreSQL folds unquoted names to lower case).
// Values are engine-neutral: whole numbers qint64, other numbers double, texts QString and
// NULL an invalid QVariant.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fields, QVariantList values);

    int recordCount() const { return fields_.isEmpty() ? 0 : int(values_.size() / fields_.size()); }
    bool eof() const { return row_ >= recordCount(); }
    void moveNext() { if (!eof()) ++row_; }
    void moveFirst() { row_ = 0; }
    int position() const { return row_; }

    int fieldCount() const { return int(fields_.size()); }
    const QStringList &fieldNames() const { return fields_; }
    int fieldIndex(const QString &field) const;  // -1 when missing

    // Values of the current row; Error at eof or for a field the query did not return.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    QVariantList row() const;
    // A value of any row, for a list that reads its rows as they are shown; invalid outside.
    QVariant valueAt(int row, int index) const;

private:
    QStringList fields_;
    QVariantList values_;  // row after row
    int row_ = 0;
};

} // namespace platform::db
