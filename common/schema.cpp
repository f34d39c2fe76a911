#include "common/schema.h"

#include "common/exact_figures.h"
#include "common/number_bounds.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/schema_upgrade.h"

namespace common::schema {

using platform::db::ColumnDef;
using platform::db::ColumnType;
using platform::db::TableDef;

namespace {

ColumnDef column(const QString &name, ColumnType type, const QVariant &defaultValue = {})
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.defaultValue = defaultValue;
    return c;
}

// Numbers that a row may leave out start at 0; dates are ISO texts.
ColumnDef identity(const QString &name) { return column(name, ColumnType::Identity); }
ColumnDef text(const QString &name) { return column(name, ColumnType::Text); }
ColumnDef textDefault(const QString &name, const QString &value) { return column(name, ColumnType::Text, value); }
// Exact decimals (common/exact_figures): money to the cent, goods figures to three places.
ColumnDef decimal(const QString &name, int places)
{
    ColumnDef c = column(name, ColumnType::Decimal, 0);
    c.scale = places;
    return c;
}
ColumnDef money(const QString &name) { return decimal(name, common::kMoneyPlaces); }
ColumnDef goods(const QString &name) { return decimal(name, common::kGoodsPlaces); }
ColumnDef rate(const QString &name) { return decimal(name, common::kRatePlaces); }
ColumnDef integer(const QString &name) { return column(name, ColumnType::Integer, 0); }

QList<ColumnDef> texts(std::initializer_list<const char16_t *> names)
{
    QList<ColumnDef> columns;
    for (const char16_t *n : names)
        columns.append(text(QString::fromUtf16(n)));
    return columns;
}

// A column that databases and backups written before it lack: restored with its default.
ColumnDef addedLater(ColumnDef c)
{
    c.addedLater = true;
    return c;
}

TableDef table(const QString &name, std::initializer_list<QList<ColumnDef>> parts)
{
    TableDef t;
    t.name = name;
    for (const QList<ColumnDef> &part : parts)
        t.columns += part;
    return t;
}

// The movement table of a year: names, types, null rules and defaults as every writer and
// the carry-over expect them.
TableDef yearTable()
{
    const auto varchar50 = [](const QString &name, bool notNull = false, const QVariant &def = {}) {
        ColumnDef c = column(name, ColumnType::Text, def);
        c.length = kCatalogueTextLength;
        c.notNull = notNull;
        return c;
    };
    const auto decimal = [](const QString &name, bool notNull, const QVariant &def) {
        ColumnDef c = column(name, ColumnType::Decimal, def);
        c.notNull = notNull;
        return c;
    };
    TableDef t;
    t.columns = {identity(QStringLiteral("ID")),
             varchar50(QStringLiteral("日期"), true),
             varchar50(QStringLiteral("单号"), true),
             varchar50(QStringLiteral("类别")),
             varchar50(QStringLiteral("商品编码")),
             varchar50(QStringLiteral("名称")),
             varchar50(QStringLiteral("单位")),
             decimal(QStringLiteral("单价"), true, {}),
             decimal(QStringLiteral("入库数量"), false, 0),
             decimal(QStringLiteral("出库数量"), false, 0),
             decimal(QStringLiteral("入库金额"), false, 0),
             decimal(QStringLiteral("出库金额"), false, 0),
             varchar50(QStringLiteral("标志"), false, QStringLiteral("0")),
             varchar50(QStringLiteral("月份"), false, QStringLiteral("0"))};
    return t;
}

platform::db::Schema build()
{
    ColumnDef bzId = column(QStringLiteral("ID"), ColumnType::Integer);
    bzId.primaryKey = true;
    ColumnDef crknDate = text(QStringLiteral("日期"));
    crknDate.unique = true;  // one row per year, also when two counters start a year at once
    ColumnDef stockName = text(QStringLiteral("名称"));
    stockName.unique = true;  // one stock row per product name
    // The login finds an operator by it. No default: rows left without one do not collide.
    ColumnDef staffNumber = column(QStringLiteral("usergh"), ColumnType::Integer);
    staffNumber.unique = true;
    // Goods are joined by name across the tables: two counters saving one name or code at once
    // must not both succeed.
    const auto uniqueText = [](const QString &name) {
        ColumnDef c = text(name);
        c.unique = true;
        return c;
    };

    // What a sale or a stock-in copies into a yearly table's varchar(50) columns is no longer there.
    const auto copiedIntoYears = [](ColumnDef c) {
        c.length = kCatalogueTextLength;
        return c;
    };

    platform::db::Schema s;
    s.tables = {
        table(QStringLiteral("spfl"),
              {{identity(QStringLiteral("id")), copiedIntoYears(uniqueText(QStringLiteral("flmc"))),
                uniqueText(QStringLiteral("flbm"))}}),
        table(QStringLiteral("spzl"),
              {{identity(QStringLiteral("id")), copiedIntoYears(text(QStringLiteral("商品类别"))),
                copiedIntoYears(uniqueText(QStringLiteral("品名"))), copiedIntoYears(uniqueText(QStringLiteral("编码")))},
               texts({u"简码", u"条形码", u"规格", u"品牌"}), {copiedIntoYears(text(QStringLiteral("单位")))},
               {goods(QStringLiteral("单价")), rate(QStringLiteral("折扣率"))}}),
        table(QStringLiteral("kc"),
              {{stockName},
               texts({u"类别", u"商品编码", u"规格", u"品牌", u"单位"}),
               {goods(QStringLiteral("单价")), goods(QStringLiteral("数量")), goods(QStringLiteral("金额"))}}),
        table(QStringLiteral("sprk"),
              {{identity(QStringLiteral("rkid"))},
               texts({u"供应商", u"日期", u"单号", u"商品名称", u"类别", u"规格", u"品牌", u"单位"}),
               {goods(QStringLiteral("单价")), goods(QStringLiteral("数量")), goods(QStringLiteral("金额"))},
               texts({u"经办人", u"商品编码", u"年"}),
               {textDefault(QStringLiteral("标志"), QStringLiteral("0"))}}),
        table(QStringLiteral("crkn"), {{crknDate, textDefault(QStringLiteral("标志"), QStringLiteral("0"))}}),
        table(QStringLiteral("ndz"),
              {texts({u"日期"}), {goods(QStringLiteral("数量")), goods(QStringLiteral("金额"))},
               texts({u"名称", u"商品编码", u"单位"})}),
        table(QStringLiteral("mebrin"),
              {{text(QStringLiteral("日期")), uniqueText(QStringLiteral("卡号"))},
               texts({u"姓名", u"联系地址", u"联系电话", u"密码", u"身份证号"}),
               {money(QStringLiteral("余额")), integer(QStringLiteral("积分"))}}),
        // A lost card's balance and points, kept so that a replacement card can be given them.
        table(QStringLiteral("gs"), {texts({u"日期", u"卡号", u"姓名", u"联系地址", u"联系电话", u"密码", u"身份证号"}),
                                     {addedLater(money(QStringLiteral("余额"))), addedLater(integer(QStringLiteral("积分")))}}),
        table(QStringLiteral("hyjl"),
              {texts({u"日期", u"卡号", u"持卡人", u"业务"}), {money(QStringLiteral("金额"))}, texts({u"操作员"})}),
        table(QStringLiteral("lpgl"),
              // Two counters adding one gift name at once must not both succeed.
              {{identity(QStringLiteral("id")), uniqueText(QStringLiteral("名称")), integer(QStringLiteral("数量")),
                integer(QStringLiteral("积分"))}}),
        table(QStringLiteral("lpdhjr"),
              {texts({u"日期", u"卡号", u"姓名", u"礼品"}), {integer(QStringLiteral("数量")), integer(QStringLiteral("积分"))},
               texts({u"操作员"})}),
        table(QStringLiteral("yyrbb"),
              {{text(QStringLiteral("日期")), uniqueText(QStringLiteral("单号"))},  // returns mark lines by it
               {goods(QStringLiteral("合计")), money(QStringLiteral("应收")), money(QStringLiteral("实收")),
                money(QStringLiteral("找零")), money(QStringLiteral("折扣"))},
               texts({u"操作员"})}),
        table(QStringLiteral("yyrbbmx"),
              // A return updates lines of a sale, which moves them on PostgreSQL: the key keeps
              // a day's lines in the order they were sold.
              {{addedLater(identity(QStringLiteral("id")))},
               texts({u"日期", u"单号", u"品名", u"单位"}),
               {goods(QStringLiteral("单价")), goods(QStringLiteral("数量")), rate(QStringLiteral("折扣率")),
                goods(QStringLiteral("金额")), money(QStringLiteral("打折"))},
               texts({u"支付方式"}),
               {textDefault(QStringLiteral("卡号"), QString()), integer(QStringLiteral("积分")),
                text(QStringLiteral("操作员")), textDefault(QStringLiteral("标志"), QStringLiteral("否"))}}),
        table(QStringLiteral("xfjr"),
              {texts({u"日期", u"卡号", u"姓名", u"单号"}),
               {money(QStringLiteral("金额")), money(QStringLiteral("现金")), money(QStringLiteral("卡余额"))},
               texts({u"操作员"})}),
        table(QStringLiteral("qnuser"),
              {{identity(QStringLiteral("userid")), staffNumber, text(QStringLiteral("userName")),
                text(QStringLiteral("usermm")), integer(QStringLiteral("userqx"))}}),
        table(QStringLiteral("bz"), {{bzId, text(QStringLiteral("标识"))}}),
        table(QStringLiteral("gys"),
              // Two counters adding one supplier code at once must not both succeed.
              {{identity(QStringLiteral("id")), uniqueText(QStringLiteral("编号"))},
               texts({u"名称", u"地址", u"联系人", u"联系电话", u"传真"})}),
    };
    s.yearTable = yearTable();

    // Every search and listing has its index: the product search by any of its four prefixes,
    // the date ranges of the lists, the number look-ups (a sale checks its number in the sales
    // lines inside the write lock), and the ledger's month and product of a yearly table.
    using platform::db::IndexDef;
    const IndexDef date{QStringLiteral("日期")};
    const IndexDef saleNumber{QStringLiteral("单号")};
    const auto prefix = [](const QString &c) { return IndexDef{c, IndexDef::Prefix}; };
    const auto number = [](const QString &c) { return IndexDef{c, IndexDef::NumberText}; };
    s.indexes = {
        {QStringLiteral("spzl"), {}},
        {QStringLiteral("yyrbb"), {date, number(QStringLiteral("单号"))}},
        {QStringLiteral("yyrbbmx"), {date, saleNumber, number(QStringLiteral("单号"))}},
        {QStringLiteral("xfjr"), {date, number(QStringLiteral("卡号"))}},
        {QStringLiteral("hyjl"), {date, number(QStringLiteral("卡号"))}},
        {QStringLiteral("lpdhjr"), {date, number(QStringLiteral("卡号"))}},
        // A card is found by its number without trailing blanks, at every card sale and return.
        {QStringLiteral("mebrin"), {IndexDef{QStringLiteral("卡号"), IndexDef::Trimmed}}},
    };
    for (const QString &c : productSearchColumns())
        s.indexes[QStringLiteral("spzl")].append(prefix(c));
    // The ledger's month click lists the products of a month straight from the first one.
    s.yearIndexes = {IndexDef{QStringLiteral("月份"), IndexDef::Plain, {QStringLiteral("商品编码"), QStringLiteral("名称")}},
                     IndexDef{QStringLiteral("商品编码")}, IndexDef{QStringLiteral("名称")}};
    return s;
}

} // namespace

QStringList productSearchColumns()
{
    return {QStringLiteral("品名"), QStringLiteral("编码"), QStringLiteral("简码"), QStringLiteral("条形码")};
}

const platform::db::Schema &qndata()
{
    static const platform::db::Schema schema = build();
    return schema;
}

void create(platform::db::Connection &connection) { platform::db::createTables(connection, qndata()); }

void upgrade(platform::db::Connection &connection) { platform::db::upgradeSchema(connection, qndata()); }

void createYearTable(platform::db::Connection &connection, const QString &yearLabel)
{
    if (!platform::db::isYearLabel(yearLabel))
        throw platform::db::Error(platform::db::Error::InvalidName, QStringLiteral("年份表名无效：%1").arg(yearLabel));
    platform::db::createTable(connection, qndata().yearTableNamed(yearLabel));
    platform::db::createIndexes(connection, yearLabel, qndata().yearIndexes);
}

void addMissingIndexes(platform::db::Connection &connection) { platform::db::addMissingIndexes(connection, qndata()); }

} // namespace common::schema
