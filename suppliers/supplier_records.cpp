/*
 * Reads and writes the rows of gys through a Connection that the caller passes in, and keeps no
 * state between calls. The reads turn rows into Supplier values with supplierOf. Add and change
 * both go through save, which runs the checks and the caller's write in one transaction and
 * answers with a SaveResult; database errors other than a unique violation go on to the caller as
 * exceptions.
 */
#include "suppliers/supplier_records.h"

#include "platform/db/connection.h"

namespace supvane {

using platform::db::Connection;

namespace {

// Both reads select this list and supplierOf looks the fields up by the same names, so the two
// must change together.
const QString kColumns = QStringLiteral("id, 编号, 名称, 地址, 传真, 联系人, 联系电话");

QString textOf(const platform::db::Recordset &rows, const char16_t *field)
{
    return rows.value(QString::fromUtf16(field)).toString();
}

Supplier supplierOf(const platform::db::Recordset &rows)
{
    return {rows.value(QStringLiteral("id")).toLongLong(), textOf(rows, u"编号"), textOf(rows, u"名称"),
            textOf(rows, u"地址"), textOf(rows, u"传真"), textOf(rows, u"联系人"), textOf(rows, u"联系电话")};
}

// Trims for the test only: a name of two blanks counts as empty, but the values themselves stay as
// passed.
bool requiredEmpty(const Supplier &s)
{
    return s.code.trimmed().isEmpty() || s.name.trimmed().isEmpty() || s.phone.trimmed().isEmpty();
}

// Another supplier than `self` (0: any) with the code; the code compares exactly.
bool codeTaken(Connection &connection, const QString &code, qint64 self)
{
    // When supplier 7 is saved with its code unchanged, the only match is row 7 itself, which id
    // <> 7 leaves out, so the count is 0.
    return connection.query(QStringLiteral("SELECT count(*) FROM gys WHERE 编号 = ? AND id <> ?"), {code, self})
               .value(0)
               .toLongLong()
           > 0;
}

// The check and the write in one transaction; the unique code index refuses what another
// counter saved in between.
template <typename Write>
SaveResult save(Connection &connection, const QString &code, qint64 self, const Supplier &values, Write write)
{
    try {
        platform::db::Transaction transaction(connection);
        // The code is checked first, so an entry with a taken code and no name reports
        // DuplicateCode, not RequiredEmpty.
        if (codeTaken(connection, code, self))
            return SaveResult::DuplicateCode;
        if (requiredEmpty(values))
            return SaveResult::RequiredEmpty;
        if (!write())
            return SaveResult::Gone;
        transaction.commit();
    } catch (const platform::db::Error &e) {
        if (e.isUniqueViolation())
            return SaveResult::DuplicateCode;
        throw;
    }
    return SaveResult::Saved;
}

} // namespace

QString supplierNodeText(const Supplier &supplier) { return supplier.code + QStringLiteral("   ") + supplier.name; }

QList<Supplier> listSuppliers(Connection &connection)
{
    QList<Supplier> suppliers;
    for (auto rows = connection.query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM gys ORDER BY id"));
         !rows.eof(); rows.moveNext())
        suppliers.append(supplierOf(rows));
    return suppliers;
}

std::optional<Supplier> findSupplier(Connection &connection, qint64 id)
{
    auto rows = connection.query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM gys WHERE id = ?"), {id});
    if (rows.eof())
        return std::nullopt;
    return supplierOf(rows);
}

SaveResult addSupplier(Connection &connection, const Supplier &entered)
{
    // The id 0 is a filler: the INSERT names no id column.
    const Supplier s{0,
                     entered.code.trimmed(),
                     entered.name.trimmed(),
                     entered.address.trimmed(),
                     entered.fax.trimmed(),
                     entered.contact.trimmed(),
                     entered.phone.trimmed()};
    return save(connection, s.code, 0, s, [&] {
        // The values follow the column list, with fax before name, not the order of Supplier's
        // fields.
        connection.execute(QStringLiteral("INSERT INTO gys (编号, 传真, 名称, 地址, 联系人, 联系电话) VALUES (?, ?, ?, ?, ?, ?)"),
                           {s.code, s.fax, s.name, s.address, s.contact, s.phone});
        return true;
    });
}

SaveResult changeSupplier(Connection &connection, qint64 id, const Supplier &typed)
{
    const QString code = typed.code.trimmed();
    return save(connection, code, id, typed, [&] {
        // No row updated means the id no longer exists, which save reports as Gone.
        return connection.execute(QStringLiteral("UPDATE gys SET 编号 = ?, 传真 = ?, 名称 = ?, 地址 = ?, 联系人 = ?, 联系电话 = ? "
                                                 "WHERE id = ?"),
                                  {code, typed.fax, typed.name, typed.address, typed.contact, typed.phone, id})
               > 0;
    });
}

bool deleteSupplier(Connection &connection, qint64 id)
{
    return connection.execute(QStringLiteral("DELETE FROM gys WHERE id = ?"), {id}) > 0;
}

} // namespace supvane
