#pragma once
// Class identifier → plugin of the program folder. The plugins' metadata (a "classes" list of
// {"id": "{…}", "name": "lib.Class"}) is read without loading them; a plugin is loaded when one
// of its classes is first created and stays loaded, since its windows outlive the instance.
#include <QHash>
#include <QString>
#include <memory>

#include "platform/components/component.h"

namespace platform::components {

struct CreateResult {
    std::unique_ptr<Component> object;
    QString error; // set when object is null
};

class Registry {
public:
    explicit Registry(const QString &folder);

    void scan();
    QString pluginFor(const QString &classId) const; // file path, or empty
    CreateResult create(const QString &classId);      // CreateObject

    static QString normalizedId(const QString &classId);

private:
    QString folder_;
    bool scanned_ = false;
    QHash<QString, QString> files_; // normalized class id → plugin file
};

} // namespace platform::components
