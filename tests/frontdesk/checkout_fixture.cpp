/*
 * Puts the rows, member cards and receipt surfaces in place that the checkout tests start from,
 * and reads single figures back. The insert helpers write straight into the tables with bound
 * values and fill the columns they take no parameter for with constants. A card's key is built
 * from kIdentifier, so the database needs the same identifier in bz before a read of that card can
 * succeed.
 */
#include "tests/frontdesk/checkout_fixture.h"

#include "common/card_reader_session.h"

namespace checkouttest {

void addCategory(platform::db::Connection &db, const QString &name, const QString &code)
{
    db.execute(QStringLiteral("INSERT INTO spfl (flmc, flbm) VALUES (?, ?)"), {name, code});
}

void addProduct(platform::db::Connection &db, const QString &category, const QString &name, const QString &code,
                double price, double rate, const QString &shortCode, const QString &barcode)
{
    db.execute(QStringLiteral("INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 规格, 品牌, 单位, 单价, 折扣率) "
                              "VALUES (?, ?, ?, ?, ?, '500ml', '本地', '瓶', ?, ?)"),
               {category, name, code, shortCode, barcode, price, rate});
}

// The amount is derived, so 10 pieces at 9 are stored with 90.
void addStock(platform::db::Connection &db, const QString &name, double quantity, double price)
{
    db.execute(QStringLiteral("INSERT INTO kc (名称, 类别, 商品编码, 规格, 品牌, 单位, 单价, 数量, 金额) "
                              "VALUES (?, '饮料', 'X', '', '', '瓶', ?, ?, ?)"),
               {name, price, quantity, quantity * price});
}

void addMember(platform::db::Connection &db, const QString &cardNumber, const QString &name, const QString &password,
               double balance, int points)
{
    db.execute(QStringLiteral("INSERT INTO mebrin (日期, 卡号, 姓名, 联系地址, 联系电话, 密码, 身份证号, 余额, 积分) "
                              "VALUES ('2014-01-01', ?, ?, '', '', ?, '', ?, ?)"),
               {cardNumber, name, password, balance, points});
}

void setCardIdentifier(platform::db::Connection &db, const QString &identifier)
{
    db.execute(QStringLiteral("INSERT INTO bz (ID, 标识) VALUES (1, ?)"), {identifier});
}

// The key's optional is dereferenced unchecked: kIdentifier has to be an identifier a key can be
// built from.
platform::rf::MifareCard memberCard(const QString &cardNumber, quint32 serial)
{
    using platform::rf::MifareCard;
    MifareCard card = MifareCard::factoryNew(serial);
    const QByteArray key = *common::BuildCardKey(kIdentifier);
    card.setBlock(MifareCard::trailerOf(common::kCardSector), MifareCard::trailer(key, {0, 0, 0, 1}, 0, key));
    card.setBlock(common::kCardNumberBlockIndex, common::CardNumberBlock(cardNumber));
    return card;
}

// Reads the first row without testing for one, so the statement must yield a row, as count(*)
// does.
qint64 count(platform::db::Connection &db, const QString &sql, const QVariantList &params)
{
    return db.query(sql, params).value(0).toLongLong();
}

QVariant value(platform::db::Connection &db, const QString &sql, const QVariantList &params)
{
    auto rows = db.query(sql, params);
    return rows.eof() ? QVariant() : rows.value(0);
}

// Slips keeps ownership; the surfaces sit behind unique_ptr, so pointers handed out earlier stay
// valid when the vector grows.
platform::printer::PrinterSurface *Slips::next(int index)
{
    indexes.append(index);
    slips_.push_back(std::make_unique<platform::printer::RecordingSurface>());
    return slips_.back().get();
}

QStringList Slips::texts(const platform::printer::RecordingSurface &slip)
{
    QStringList out;
    for (const auto &op : slip.ops())
        if (op.kind == platform::printer::DrawOp::Text)
            out.append(op.text);
    return out;
}

} // namespace checkouttest
