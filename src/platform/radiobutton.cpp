/*
 * Runs onAction only on the toggle to checked, never on unchecking.
 */
#include "platform/radiobutton.h"

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && onAction) onAction();
    });
}
