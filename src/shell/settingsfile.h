#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The settings file keeps the last view between two runs. It is read from the first existing of
// these names, newest first, and always written under the first.
inline constexpr std::array<const char*, 3> settingsFileNames{
    "com.brenlox.Quorvenda.2025B.txt",
    "com.brenlox.Quorvenda.2024A.txt",
    "com.brenlox.Quorvenda.2023A.txt",
};

// The folder of the settings file: the user's documents folder (Linux has none shared by all
// users), unless a test chose another.
QString SettingsFolder();
void UseSettingsFolder(const QString& folder);  // empty: the documents folder again

// One line of the file: "x0", "y0", "date", "scalei" and "lang" set the view centre, the date,
// the zoom index and the language; other lines are ignored.
void ApplySettingsLine(const QByteArray& line);

// Reads the first existing settings file. A problem gives the end of the file's name, " : " and the
// error text, for ShowSettingsProblem once the tables of the language read are loaded; start-up
// goes on with what was read. No range is checked here.
QString LoadSettings();
// Shows "Possible problem (INI): " and the problem that LoadSettings gave, if any.
void ShowSettingsProblem(const QString& problem);

// The text that SaveSettings writes.
QByteArray SettingsText();

// Writes the settings file anew through a temporary file, so that a failure leaves the previous
// file whole; the failure shows "Possible problem (XSS): " and the call returns normally. Both
// messages are in the language of the loaded tables.
void SaveSettings();
