#pragma once

#include <QString>

// The messages about atlas files that cannot be read, by their entry in the message table.
enum class FileMessageEntry {
    missingFile = 150,      // Error 1 for a file the atlas lacks: %1 the file
    shortFile = 151,        // Error 1 for a file too short to be one: %1 the file, %2 its bytes
    damagedFiles = 152,     // %1 the files read only in part
    unshownPictures = 153,  // %1 how many pictures of a page could not be shown
};

// The entry in the user's language, or the built-in English when the message table cannot give
// it: the table may be the very file that is damaged.
QString FileMessage(FileMessageEntry entry);
