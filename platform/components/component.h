#pragma once
// What a component library offers the program: objects created by class identifier whose
// window methods take one Boolean. Plain virtual interfaces, so they work across the plugin
// boundary whatever the symbol visibility.
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <memory>

namespace platform::components {

class Component {
public:
    virtual ~Component() = default;
    // Calls the named method with one Boolean (obj.method(True)) and returns its result.
    // A failure inside the method (its window failed to load) comes back in *error.
    virtual bool invoke(const QString &method, bool argument, QString *error) = 0;
};

class ComponentFactory {
public:
    virtual ~ComponentFactory() = default;
    // A fresh instance of the class, or null when this library has no such class.
    virtual std::unique_ptr<Component> create(const QString &classId) = 0;
};

} // namespace platform::components

#define TILLORA_COMPONENT_FACTORY_IID "com.tillora.ComponentFactory/1.0"
Q_DECLARE_INTERFACE(platform::components::ComponentFactory, TILLORA_COMPONENT_FACTORY_IID)
