/*
 * Lets QML look up a component's URL by its name.
 */
#include "focus_page_helper.h"

#include "utils/qml_component.h"

QString FocusPageHelper::componentUrl(const QString &name) { return QmlComponent::find(name); }
