/*
 * Turns a class identifier into an object by finding the plugin that lists it and asking that
 * plugin's factory. The first create scans the folder, and later calls use the map as it then
 * stands. Identifiers go through normalizedId both when stored and when looked up. Failure comes
 * back as a null object with a text.
 */
#include "platform/components/component_registry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

namespace platform::components {

Registry::Registry(const QString &folder) : folder_(folder) {}

// Surrounding blanks, case and missing braces make no difference: " 12ab-cd" and "{12AB-CD}" both
// give "{12AB-CD}".
QString Registry::normalizedId(const QString &classId)
{
    QString id = classId.trimmed().toUpper();
    if (!id.startsWith(QLatin1Char('{')))
        id.prepend(QLatin1Char('{'));
    if (!id.endsWith(QLatin1Char('}')))
        id.append(QLatin1Char('}'));
    return id;
}

void Registry::scan()
{
    // Emptied first, so a repeated scan forgets plugins that have left the folder.
    files_.clear();
    const QDir dir(folder_);
    for (const QString &name : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        const QJsonObject meta = QPluginLoader(path).metaData();
        if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(TILLORA_COMPONENT_FACTORY_IID))
            continue;
        const QJsonArray classes = meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("classes")).toArray();
        // If two plugins list the same identifier, the one read later replaces the earlier.
        for (const auto &entry : classes)
            files_.insert(normalizedId(entry.toObject().value(QStringLiteral("id")).toString()), path);
    }
    scanned_ = true;
}

QString Registry::pluginFor(const QString &classId) const { return files_.value(normalizedId(classId)); }

CreateResult Registry::create(const QString &classId)
{
    if (!scanned_)
        scan();
    const QString file = pluginFor(classId);
    if (file.isEmpty())
        return {nullptr, QStringLiteral("找不到类标识为 %1 的部件，无法创建对象。").arg(normalizedId(classId))};

    QPluginLoader loader(file);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    QObject *root = loader.instance();
    // A failed load gives a null root, which the cast passes on, so one test covers both failures.
    auto *factory = qobject_cast<ComponentFactory *>(root);
    if (!factory)
        return {nullptr, QStringLiteral("部件 %1 无法加载：%2").arg(QDir(folder_).relativeFilePath(file), loader.errorString())};
    std::unique_ptr<Component> object = factory->create(normalizedId(classId));
    if (!object)
        return {nullptr, QStringLiteral("部件 %1 不提供类 %2。").arg(QDir(folder_).relativeFilePath(file), normalizedId(classId))};
    return {std::move(object), {}};
}

} // namespace platform::components
