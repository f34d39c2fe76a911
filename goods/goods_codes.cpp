/*
 * Pure string helpers that count a stored code up and join a code with its name for a tree node;
 * neither touches the database.
 */
#include "goods/goods_codes.h"


#include "common/number_text.h"

namespace tillora {

QString proposeNextCode(const QString &lastCode)
{
    const double next = common::leadingNumber(lastCode) + 1;
    QString text = common::fixedText(next < 1 ? 1 : next, 0);
    return text.rightJustified(3, QLatin1Char('0'));
}

QString categoryNodeText(const QString &code, const QString &name)
{
    return QLatin1Char(' ') + code + QStringLiteral("   ") + name;
}

} // namespace tillora
