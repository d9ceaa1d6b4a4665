#pragma once

#include <QString>

// The message shown for an error that nothing caught, cut to the length the box shows.
QString CrashMessage(const QString& details);
