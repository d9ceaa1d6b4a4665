#pragma once

#include "atlasdatedtexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The text sources of the atlas (atlas/texts, format in atlas/TEXTS.md) by their path below the
// texts folder: "sites/west.txt", "messages.txt", "pages/en/t150.htm".
using TextSources = std::map<QString, QByteArray>;

// A row of the Where list that shows a polity: the id of atlas/polities, its place number (0
// where it is not known, as when the texts are compiled alone) and whether the polity has a
// label on the map, which makes its description expected.
struct PolityRow {
    QByteArray id;
    int place = 0;
    bool labelled = false;
};
using PolityRows = std::vector<PolityRow>;

// Every source file of the texts folder; the authors' notes and ERRORS.txt are not sources.
TextSources ReadTextSources(const QString& textsFolder);

// Compiles the sources into the shipped text files of "en", "de" and "el" (one record order in
// all three), head1.txt and hta1.txt, and the pages when the sources hold them. The sites are
// appended to each language's places.mit in files, which holds mapPlaceCount map places.
// Whatever is wrong goes to problems as "file:line: what"; files is changed only when nothing is.
// With owners, the headlines and map links are also checked against who holds the places they
// name. The descriptions of polities are checked against polities (the ids that exist) and
// written to their rows; a polity that the map labels without one is a problem.
void CompileTexts(const TextSources& sources, int mapPlaceCount,
                  std::map<QString, QByteArray>& files, QStringList& problems,
                  const PlaceOwners& owners = {}, const PolityRows& polities = {});

// A places.mit as the builder wrote it, before any sites: those that an earlier compilation
// appended are cut off, as its header counts the map places.
QByteArray MapPlacesOnly(const QByteArray& placesMit, int& mapPlaceCount);

// The texts compiled alone, against the map places of the places.mit files in resources, and
// loaded with the program's loaders together with the other files of resources. Returns what
// is wrong; files holds what to write when nothing is. The descriptions of polities are checked
// against the ids of polities; their rows keep the descriptions that the last build gave them.
QStringList BuildTexts(const QString& textsFolder, const QString& resources,
                       std::map<QString, QByteArray>& files, const PolityRows& polities = {});

// A city of the sources: where its record stands, its English name and its point in degrees.
struct CityPoint {
    QString where;
    QString name;
    double lat = 0;
    double lon = 0;
};

// The cities of the sources (problems of the sources are CompileTexts' to tell).
std::vector<CityPoint> TextCities(const TextSources& sources);

// Tells the authors what is wrong in textsFolder/ERRORS.txt, or that nothing is.
bool WriteErrorList(const QString& textsFolder, const QStringList& problems);
