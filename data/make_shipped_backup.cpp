// Writes the shipped database backup: the schema with its first rows (first_rows.json), the
// administrator's password ("@initial-password" there) hashed from TILLORA_ADMIN_PASSWORD.
//   tillora-make-shipped-backup <first_rows.json> <qndata.bak>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "common/password.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/maintenance.h"

namespace {

// JSON knows one kind of number, so a value without a fraction is bound as a 64-bit integer: 3 and
// 3.0 both become the integer 3, while 2.5 stays a double.
QVariant sqlValue(const QJsonValue &value, const QString &password)
{
    // The placeholder is recognised by exact comparison in whatever column it stands, and the row
    // receives the hash in its place.
    if (value.isString() && value.toString() == QLatin1String("@initial-password"))
        return common::password::hash(password);
    if (value.isDouble())
        return value.toDouble() == qint64(value.toDouble()) ? QVariant(qint64(value.toDouble())) : QVariant(value.toDouble());
    // An invalid QVariant keeps a JSON null apart from a text; falling through to toString() would
    // turn it into an empty string.
    if (value.isNull())
        return {};
    return value.toString();
}

// QJsonObject iterates by sorted key, so the tables are filled in the order of their names and not
// in that of the file.
void insertRows(platform::db::Connection &c, const QJsonObject &tables, const QString &password)
{
    const auto &schema = common::schema::qndata();
    for (auto t = tables.begin(); t != tables.end(); ++t) {
        const platform::db::TableDef *table = schema.table(t.key());
        // Placeholders can stand for values but not for names. Table and column names therefore
        // become part of the SQL text, and the schema must know them first.
        if (!table)
            throw platform::db::Error(platform::db::Error::InvalidName, QStringLiteral("no table ") + t.key());
        for (const QJsonValue &row : t.value().toArray()) {
            const QJsonObject fields = row.toObject();
            QStringList columns, marks;
            QVariantList values;
            for (auto f = fields.begin(); f != fields.end(); ++f) {
                if (!table->columnNames().contains(f.key()))
                    throw platform::db::Error(platform::db::Error::InvalidName, QStringLiteral("no column ") + f.key());
                columns.append(f.key());
                marks.append(QStringLiteral("?"));
                values.append(sqlValue(f.value(), password));
            }
            // Columns, marks and values grow together, so the nth mark takes the nth value: fields
            // a and b give "(a,b) VALUES (?,?)".
            c.execute(QStringLiteral("INSERT INTO ") + table->name + QStringLiteral(" (") + columns.join(u',')
                          + QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                      values);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString password = qEnvironmentVariable("TILLORA_ADMIN_PASSWORD");
    // The count includes the program's own name. An unset variable and an empty one both read as
    // an empty password and stop here.
    if (args.size() != 3 || password.isEmpty()) {
        std::fprintf(stderr, "usage: TILLORA_ADMIN_PASSWORD=... %s <first_rows.json> <qndata.bak>\n", argv[0]);
        return 2;
    }
    QFile rowsFile(args[1]);
    if (!rowsFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument rows = QJsonDocument::fromJson(rowsFile.readAll(), &parseError);
    // False for text that does not parse as well as for valid JSON whose top level is an array.
    if (!rows.isObject()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(parseError.errorString()));
        return 1;
    }
    try {
        QTemporaryDir work;
        const platform::db::Target source = platform::db::Target::sqlite(work.filePath(QStringLiteral("qndata.db")));
        {
            // The inner block ends this connection before writeBackup opens the same database by
            // its target. The temporary directory, with the database in it, goes at the end of the
            // try block.
            platform::db::Connection c;
            c.open(source, platform::db::Connection::Create::IfMissing);
            common::schema::create(c);
            insertRows(c, rows.object(), password);
        }
        platform::db::writeBackup(source, args[2], common::schema::qndata());
    } catch (const platform::db::Error &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), e.what());
        return 1;
    }
    return 0;
}
