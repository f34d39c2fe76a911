#pragma once
// A component class whose window methods are looked up by name. A method that throws (its
// window failed to load) reports the error text to the caller instead of crossing the plugin
// boundary.
#include <QHash>
#include <exception>
#include <functional>

#include "platform/components/component.h"

namespace platform::components {

class MethodTable : public Component {
public:
    using Method = std::function<bool(bool)>;

    bool invoke(const QString &method, bool argument, QString *error) override
    {
        const auto found = methods_.constFind(method);
        if (found == methods_.constEnd()) {
            if (error)
                *error = QStringLiteral("对象不支持此属性或方法：") + method;
            return false;
        }
        try {
            return (*found)(argument);
        } catch (const std::exception &e) {
            if (error)
                *error = QString::fromUtf8(e.what());
        } catch (...) {
            if (error)
                *error = QStringLiteral("部件方法 %1 发生未知错误。").arg(method);
        }
        return false;
    }

protected:
    void addMethod(const QString &name, Method method) { methods_.insert(name, std::move(method)); }

private:
    QHash<QString, Method> methods_;
};

} // namespace platform::components
