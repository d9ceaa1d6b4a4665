/*
 * Looks up each file message by its entry number in the message table and passes the built-in
 * English text as the fallback.
 */
#include "data/filemessages.h"

#include "data/texttables.h"

#include <array>
#include <utility>

namespace {

// The same words as the English message table.
constexpr std::array<std::pair<FileMessageEntry, const char*>, 4> builtInEnglish = {{
    {FileMessageEntry::missingFile, "the file \u201C%1\u201D is missing from the atlas."},
    {FileMessageEntry::shortFile, "the file \u201C%1\u201D is damaged: it holds only %2 bytes."},
    {FileMessageEntry::damagedFiles,
     "Damaged atlas files, read only in part: %1. The map and the lists may be incomplete."},
    {FileMessageEntry::unshownPictures, "Pictures of this page that could not be shown: %1."},
}};

// A linear search over the four built-in entries; an entry not in the list gives an empty string.
QString BuiltInEnglish(FileMessageEntry entry) {
    for (const auto& [e, text] : builtInEnglish) {
        if (e == entry) return QString::fromUtf8(text);
    }
    return {};
}

}  // namespace

QString FileMessage(FileMessageEntry entry) {
    return MessageText(qint64(entry), BuiltInEnglish(entry));
}
