/*
 * Makes Chinese the default locale, loads Qt's own translations for it and redirects five font
 * names to one substitute font.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

void installChineseUi(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *translator = new QTranslator(&app);
    // Without the translation file the start goes on: the translator is freed and Qt's texts stay
    // untranslated.
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    for (const char *face : {"宋体", "SimSun", "黑体", "SimHei", "新宋体"})
        QFont::insertSubstitution(QString::fromUtf8(face), QStringLiteral("WenQuanYi Micro Hei"));
}

} // namespace platform::ui
