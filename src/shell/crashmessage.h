#pragma once

#include <QString>

// The message shown for an error that nothing caught, in the language of the loaded tables (in
// English before they load), cut to the length the box shows.
QString CrashMessage(const QString& details);
