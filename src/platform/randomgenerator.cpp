/*
 * Draws from Qt's global generator.
 */
#include "platform/randomgenerator.h"

#include <QRandomGenerator>

qint64 SystemRandom::InRange(qint64 low, qint64 high) {
    if (high < low) return low;
    // bounded excludes its upper bound, hence high + 1.
    return QRandomGenerator::global()->bounded(low, high + 1);
}
