#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

class RandomGenerator;

// Loads the generated files, the other shipped files taken from folder, through the program's
// own loaders in every language, as the start-up does. Returns what went wrong: every message a
// loader showed, and every table that does not hold what the files were written with.
QStringList LoadWithProgram(const std::map<QString, QByteArray>& files, const QString& folder);

// Loads the files as the start-up does in one language and leaves the tables loaded; returns
// what went wrong. The colour loader draws its jitter from rng (a generator of the system when
// none is given).
QStringList LoadForLanguage(const std::map<QString, QByteArray>& files, const QString& folder,
                            const char* language, RandomGenerator* rng = nullptr);
