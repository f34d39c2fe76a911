#pragma once
// A catalogue of `count` products made in one statement: 商品i with code SPi, short code spi,
// bar code 692 followed by 1000000000 + i, price i, in the order of i.
#include "platform/db/connection.h"

namespace testsupport {

inline void addNumberedProducts(platform::db::Connection &db, int count)
{
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO spzl (商品类别, 品名, 编码, 简码, 条形码, 单位, 单价, 折扣率) "
                              "SELECT '食品', '商品' || i, 'SP' || i, 'sp' || i, '692' || (1000000000 + i), '袋', i, 1 FROM n")
                   .arg(count));
}

} // namespace testsupport
