/*
 * Forwards each change of the box's value, whether by the user or by code, to onAction.
 */
#include "platform/checkbox.h"

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (onAction) onAction();
    });
}
