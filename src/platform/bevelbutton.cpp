/*
 * Forwards each click to onAction, and does nothing while it is empty.
 */
#include "platform/bevelbutton.h"

BevelButton::BevelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (onAction) onAction();
    });
}
