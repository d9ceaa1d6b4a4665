#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <vector>

// The records of the atlas's text sources (atlas/texts, format in atlas/TEXTS.md) as the builder
// reads them, before they are compiled into the language files.

inline constexpr int languageCount = 3;
inline constexpr const char* languageCodes[languageCount] = {"en", "de", "el"};
using Words = std::array<QString, languageCount>;

struct Origin {
    QString file;
    int line = 0;
    QString Where() const { return file + QLatin1Char(':') + QString::number(line); }
};

struct Site {
    Origin at;
    QString id;
    double lat = 0, lon = 0, halfWidth = 0;
    Words names, descriptors;
};

// A person or an event.
struct DatedRecord {
    Origin at;
    int date1 = 0, date2 = 0;
    QString site;
    Words names, descriptors;
};

struct City {
    Origin at;
    int date1 = 0, date2 = 0;
    double lat = 0, lon = 0;
    Words names, descriptors;
};

// The description of a polity of atlas/polities, shown by its rows in the Where list.
struct PolityText {
    Origin at;
    QString id;
    Words descriptors;
};

struct Headline {
    Origin at;
    int date = 0;
    Words texts;
};

struct Region {
    Origin at;
    double north = 0, west = 0, south = 0, east = 0;
    Words names;
};

struct Message {
    Origin at;
    int number = 0;
    Words texts;
};

struct NarrativeMove {
    Origin at;
    int date = 0;
    int page = 0;
    QString anchor;
};

struct TextRecords {
    // Deques: the descriptor lines that follow a record are filed through a reference to it.
    std::deque<Site> sites;
    std::deque<DatedRecord> people, events;
    std::deque<City> cities;
    std::deque<PolityText> polities;
    std::vector<Headline> headlines;
    std::vector<Region> titles, regions;
    std::vector<Message> messages;
    std::vector<NarrativeMove> narrative;
    std::map<QString, QByteArray> pages;  // "en/t150.htm"
    std::vector<Origin> describedAt;      // where each record with descriptors begins
    std::vector<const Words*> described;
    std::vector<bool> descriptorRequired;
};
