/*
 * Scans a plugin directory and creates a component by class identifier, then checks the errors
 * from a failing method and from an unknown class.
 */
#include <QTest>

#include "platform/components/component_registry.h"

using platform::components::Registry;

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsByClassIdentifierFromPluginMetadata()
    {
        Registry registry(QStringLiteral(TEST_PLUGIN_DIR));
        registry.scan();
        // The identifier is looked up without braces here and with braces in create, so both
        // spellings must lead to the same plugin.
        QVERIFY(!registry.pluginFor(QStringLiteral("11111111-2222-3333-4444-555555555555")).isEmpty());
        auto created = registry.create(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        QVERIFY2(created.object, qPrintable(created.error));
        QString error;
        QCOMPARE(created.object->invoke(QStringLiteral("show"), true, &error), false);
        // A false result alone is no failure. The empty error text marks success.
        QVERIFY(error.isEmpty());
        created.object->invoke(QStringLiteral("fail"), true, &error);
        QCOMPARE(error, QStringLiteral("窗体加载失败"));
    }

    void unknownClassFailsWithAClearError()
    {
        Registry registry(QStringLiteral(TEST_PLUGIN_DIR));
        auto created = registry.create(QStringLiteral("{904656EE-96F0-4F80-8906-29467519F8F2}"));
        QVERIFY(!created.object);
        QVERIFY(created.error.contains(QStringLiteral("{904656EE-96F0-4F80-8906-29467519F8F2}")));
    }
};

QTEST_GUILESS_MAIN(TestComponents)
#include "test_components.moc"
