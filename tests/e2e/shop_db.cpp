// The end-to-end suite's look into a program folder's database, on either engine, through the
// folder's own config.ini:
//   tillora-e2e-db FOLDER restore          the folder's Data/qndata.bak into the database it names
//   tillora-e2e-db FOLDER sql SQL [VALUE…] one statement with bound values; rows printed one a
//                                          line, values separated by tabs, NULL as an empty value
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

#include "common/config_settings.h"
#include "common/program_folder.h"
#include "common/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/maintenance.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tillora-e2e-db FOLDER restore | FOLDER sql SQL [VALUE...]\n");
    return 2;
}

void printRows(platform::db::Recordset &rows)
{
    for (; !rows.eof(); rows.moveNext()) {
        QStringList values;
        for (const QVariant &value : rows.row())
            values << value.toString();
        std::printf("%s\n", values.join(QLatin1Char('\t')).toUtf8().constData());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    common::setProgramFolder(QDir(args[0]).absolutePath());
    const platform::db::Target target = common::connectionTarget(common::readServerSettings());
    try {
        if (args[1] == QLatin1String("restore") && args.size() == 2) {
            platform::db::restoreBackup(target, QDir(args[0]).filePath(QStringLiteral("Data/qndata.bak")),
                                        common::schema::qndata());
            return 0;
        }
        if (args[1] != QLatin1String("sql") || args.size() < 3)
            return usage();
        QVariantList values;
        for (const QString &value : args.mid(3))
            values << value;
        platform::db::Connection db;
        db.open(target);
        platform::db::Recordset rows = db.query(args[2], values);
        printRows(rows);
        return 0;
    } catch (const platform::db::Error &error) {
        std::fprintf(stderr, "tillora-e2e-db: %s\n", error.text().toUtf8().constData());
        return 1;
    }
}
