#pragma once
// What the benchmarks share: sizes from the command line, the engines to run on (a fresh
// database of the schema each, PostgreSQL when the test server is named), rows written in bulk,
// timing with p50/p95, and the table of ours, raw and the ratio.
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "tests/support/db_fixture.h"

namespace bench {

// "--name 1000,10000" of the command line, or the default.
inline QList<int> sizes(const QStringList &args, const QString &name, const QList<int> &byDefault)
{
    const qsizetype at = args.indexOf(QStringLiteral("--") + name);
    if (at < 0 || at + 1 >= args.size())
        return byDefault;
    QList<int> values;
    for (const QString &part : args[at + 1].split(QLatin1Char(',')))
        values.append(std::max(1, part.toInt()));
    return values;
}

inline QList<platform::db::Engine> engines()
{
    QList<platform::db::Engine> list{platform::db::Engine::SQLite};
    if (testsupport::postgresConfigured())
        list.append(platform::db::Engine::PostgreSQL);
    else
        std::printf("postgresql skipped: set TILLORA_TEST_PG_HOST, _PORT, _USER, _PASSWORD\n");
    return list;
}

inline const char *engineName(platform::db::Engine e) { return e == platform::db::Engine::SQLite ? "sqlite" : "postgresql"; }

// `count` rows made by one statement on either engine: `select` reads the row number i
// (1..count) of the recursive series n(i).
inline void insertSeries(platform::db::Connection &c, const QString &insertInto, const QString &select, int count)
{
    c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count)
              + insertInto + QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM n"));
}

// A day of the month as two digits, from an integer SQL expression 0..27.
inline QString dayDigits(const QString &expr)
{
    return QStringLiteral("CASE WHEN %1 < 9 THEN '0' ELSE '' END || (%1 + 1)").arg(expr);
}

// Milliseconds of each of `runs` runs.
inline std::vector<double> timeRuns(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

inline double percentile(const std::vector<double> &sorted, double p)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
}

inline void header()
{
    std::printf("%-10s %-52s %9s %9s %9s %9s %7s %7s\n", "engine", "work", "ours p50", "ours p95", "raw p50", "raw p95",
                "p50 x", "p95 x");
}

// Times ours and raw alternately (after one warm-up run of each) and prints one line. `prepare`,
// untimed, brings ours back to where each run starts.
inline void compare(platform::db::Engine e, const QString &work, int runs, const std::function<void()> &ours,
                    const std::function<void()> &raw, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    ours();
    raw();
    std::vector<double> o, r;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        o.push_back(timeRuns(1, ours)[0]);
        r.push_back(timeRuns(1, raw)[0]);
    }
    std::sort(o.begin(), o.end());
    std::sort(r.begin(), r.end());
    const double o50 = percentile(o, 0.5), o95 = percentile(o, 0.95), r50 = percentile(r, 0.5), r95 = percentile(r, 0.95);
    std::printf("%-10s %-52s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f\n", engineName(e), qPrintable(work), o50, o95, r50, r95,
                r50 > 0 ? o50 / r50 : 0, r95 > 0 ? o95 / r95 : 0);
    std::fflush(stdout);
}

// Raw Qt SQL: a prepared statement run with its values, every value of every row read as the
// driver gives it (no text made of it: a list makes the texts of what it shows only).
inline qint64 rawRun(QSqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        std::abort();
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i)
            n += q.value(i).typeId();
    return n;
}

inline std::shared_ptr<QSqlQuery> rawPrepared(platform::db::Connection &c, const QString &sql)
{
    auto q = std::make_shared<QSqlQuery>(c.database());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        std::abort();
    return q;
}

// The SELECTs that `work` sends, to run raw.
struct Sent {
    QString sql;
    QVariantList params;
};
inline QList<Sent> selectsOf(platform::db::Connection &c, const std::function<void()> &work)
{
    QList<Sent> sent;
    c.setStatementObserver([&](const QString &sql, const QVariantList &params) {
        if (sql.startsWith(QLatin1String("SELECT")))
            sent.append({sql, params});
    });
    work();
    c.setStatementObserver({});
    return sent;
}

inline std::function<void()> rawReplay(platform::db::Connection &c, const QList<Sent> &sent)
{
    QList<std::pair<std::shared_ptr<QSqlQuery>, QVariantList>> prepared;
    for (const Sent &s : sent)
        prepared.append({rawPrepared(c, s.sql), s.params});
    return [prepared] {
        for (const auto &[q, params] : prepared)
            rawRun(*q, params);
    };
}

} // namespace bench
