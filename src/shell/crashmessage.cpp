#include "shell/crashmessage.h"

QString CrashMessage(const QString& details) {
    constexpr qsizetype longestMessage = 150;
    return (QStringLiteral("ERROR. Please notify Tessivane.  Stack Details: ") + details)
        .left(longestMessage);
}
