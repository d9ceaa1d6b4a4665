/*
 * Builds the crash text from the loaded message table, with an English prefix when the table lacks
 * it.
 */
#include "shell/crashmessage.h"

#include "data/texttables.h"

namespace {

constexpr qint64 crashMessage = 106;
constexpr qsizetype longestMessage = 150;

}  // namespace

QString CrashMessage(const QString& details) {
    const QString text = MessageText(
        crashMessage, QStringLiteral("ERROR. Please notify Tessivane.  Stack Details: "));
    // The prefix stays first, so long details lose their end.
    return (text + details).left(longestMessage);
}
