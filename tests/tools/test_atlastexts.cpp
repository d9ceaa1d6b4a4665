// The atlas's texts compiled from tiny hand-made sources: what the program's loaders read from
// the written tables in each language, and the sources that the builder refuses.

#include "atlastexts.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/filestore.h"
#include "data/loadtexttables.h"
#include "data/schedules.h"
#include "data/scramble.h"
#include "data/shippedfiles.h"
#include "support/recordingmessagebox.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

// Two map places, as the builder writes them, in every language.
const QByteArray mapPlaces =
    "places\r\n"
    "1:Alpha\r\n:100 100 100 100 50 50 150 150 3 10000 20030\r\n\r\n"
    "2:Beta\r\n:300 300 300 300 250 250 350 350 3 10000 20030\r\n\r\n";

// Builds messages.txt. Message 1 and message 34 carry real words in each language; every number in
// the list below gets a filler row. The list must hold every message the compiler demands: the
// refusal row that renames "64 |" to "65 |" relies on 64 being required. Numbers left out of the
// list, such as 9, load as empty texts.
QByteArray Messages() {
    QByteArray text =
        "# every message the program reads\n1 | to | bis | έως\n"
        "34 | \" - today\" | \" - heute\" | \" - σήμερα\"\n";
    // The filler words differ by language: "mN" in English, "n" in German and "μ" in Greek. This
    // lets the loading test tell from uiText[2] alone which language's table was read.
    for (int n : {2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,  19,  20,  21,
                  22, 23, 25, 26, 27, 28, 33, 39, 40, 42, 43, 44, 45, 46, 64, 100, 101, 102, 103, 104, 105, 106, 150, 151, 152, 153}) {
        text += QByteArray::number(n) + " | m" + QByteArray::number(n) + " | n | μ\n";
    }
    return text;
}

// The smallest set of sources that compiles without a problem once pages are added. Names come in
// English, German, Greek order, and each record's descriptors follow as "en:", "de:" and "el:"
// lines. The refusal tests edit these strings with QByteArray::replace on one named file, so each
// text they target must occur only where the edit is meant to land.
TextSources Sources() {
    return {
        {"sites/a.txt",
         "site PRAGUE | 50.08 14.42 | 20 | Prague | Prag | Πράγα\n"
         "site VIENNA | 48.21 16.37 | 25 | Vienna | Wien | Βιέννη\n"
         "en: Capital of <b>Austria.</b>\nde: Hauptstadt Österreichs.\nel: Πρωτεύουσα.\n"},
        {"people/a.txt",
         "person 1316.4 | 1378.9 | PRAGUE | Charles IV | Karl IV. | Κάρολος Δ΄\n"
         "en: Emperor.\nde: Kaiser.\nel: Αυτοκράτορας.\n"},
        {"events/a.txt",
         "event 1683.7 | 1683.7 | VIENNA | Siege of Vienna | Belagerung Wiens | Πολιορκία\n"
         "en: The siege.\nde: Die Belagerung.\nel: Η πολιορκία.\n"},
        {"cities/a.txt",
         "city 1000.0 | 1453.4 | 41.01 28.97 | Constantinople | Konstantinopel | Κωνσταντινούπολη\n"
         "city 1453.5 | 2100.0 | 41.01 28.97 | Istanbul | Istanbul | Κωνσταντινούπολη\n"},
        {"headlines/a.txt", "1453.4 | Constantinople falls | Konstantinopel fällt | Άλωση\n"},
        {"regions.txt",
         "title | Regions | Regionen | Περιοχές\n"
         "region | 44.0 -9.5 36.0 3.5 | Iberia | Iberien | Ιβηρική\n"},
        {"messages.txt", Messages()},
        {"narrative.txt", "1453.4 | t155.htm | 14530\n"},
    };
}

// Every page in every language, each with the anchors of its years and a link to the next year.
TextSources WithPages() {
    // Pages are appended to the plain sources, so every test built on this helper sees both.
    TextSources sources = Sources();
    // Called before the loop reads atlas.yearPage, which gives the page file of each year.
    BuildYearPages();
    for (const char* language : {"en", "de", "el"}) {
        const QString folder = QStringLiteral("pages/%1/").arg(QLatin1String(language));
        // Each year from 1000 to 2003 appends an anchor named year × 10 to its page; for example
        // 1453 gets "14530". The narrative entry "14530" and the check for "no anchor 18000"
        // depend on these anchors.
        for (int year = 1000; year <= 2003; ++year) {
            sources[folder + QString::fromUtf8(atlas.yearPage[year])] +=
                "<a name=\"" + QByteArray::number(year * 10) + "\">" + QByteArray::number(year);
        }
        // Points at the anchor of year 1082 on the next page. The row that changes it to "#10790"
        // makes a link to a missing anchor.
        sources[folder + "t150.htm"] += " <a href=\"t151.htm#10820\">on</a>";
        // The one map link, at 1453.4 with region 1. It is the same in all three languages, which
        // the compiler compares across languages.
        sources[folder + "t155.htm"] += " <a href=\"qz:14534&vr=1\">Iberia</a>";
        // Replaces the help page outright. The picture it names must be one that is shipped; one
        // refusal row renames it.
        sources[folder + "help.htm"] = "<a name=home><img src=\"zmroll.png\">";
    }
    return sources;
}

// Stands for what the builder wrote before the texts are compiled: places.mit in each language,
// holding only the two map places. Refused compiles are compared against a fresh copy of this map
// to show that nothing was written.
std::map<QString, QByteArray> BuilderFiles() {
    std::map<QString, QByteArray> files;
    for (const char* language : {"en", "de", "el"}) {
        files[QLatin1String(language) + QStringLiteral("/places.mit")] = mapPlaces;
    }
    return files;
}

// Registers the compiled files, the rest taken from the test atlas, and loads one language.
void LoadLanguage(const std::map<QString, QByteArray>& files, const char* language) {
    // Empties the global stores before each load, since the tests load several languages one after
    // another in one process and then read the tables.
    ResetFileStore();
    ResetAtlasTables();
    ResetAtlasValues();
    RegisterEmbeddedFiles();
    // A key may contain backslashes; a copy with forward slashes is used to find the compiled file
    // (for example "en/places.mit"). The unchanged key is used to register it.
    for (std::string_view key : shippedFileKeys) {
        QString path = QString::fromLatin1(key.data(), qsizetype(key.size()));
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QByteArray bytes;
        if (const auto it = files.find(path); it != files.end()) {
            bytes = it->second;
        } else {
            // Keys that the compile did not produce come from the fixture atlas. An ASSERT here
            // only returns from this helper, so a missing file then shows up as failed checks on
            // the records.
            QFile file(QStringLiteral(FIXTURE_ATLAS_DIR "/") + path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            bytes = file.readAll();
        }
        // Registered files are scrambled first, as ScrambleBytes produces them, before
        // AddEmbeddedFile takes them.
        ScrambleBytes(bytes);
        AddEmbeddedFile(QByteArray(key.data(), qsizetype(key.size())), bytes);
    }
    // The language is set before LoadTextTables runs, so that call reads that language's tables.
    atlasValues.language = language;
    LoadTextTables();
}

TEST(AtlasTexts, ThreeLanguagesLoadInOneRecordOrder) {
    std::map<QString, QByteArray> files = BuilderFiles();
    QStringList problems;
    CompileTexts(WithPages(), 2, files, problems);
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const struct {
        const char* language;
        const char* person;
        const char* site;
        const char* clickWord;
        const char* message2;
        const char* region;
    } rows[] = {{"en", "Charles IV", "Prague", "to ", "m2", "Iberia"},
                {"de", "Karl IV.", "Prag", "bis ", "n", "Iberien"},
                {"el", "Κάρολος Δ΄", "Πράγα", "έως ", "μ", "Ιβηρική"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // Collects every message shown while loading; an empty list means the loaders complained
        // of nothing.
        RecordingMessageBox messages;
        LoadLanguage(files, row.language);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        // The sites follow the map places; people and events name them by number.
        ASSERT_TRUE(RecordAt(atlas.places, 4));
        EXPECT_EQ(atlas.places[1]->name, "Alpha");
        EXPECT_EQ(atlas.places[3]->name, row.site);
        EXPECT_FALSE(RecordAt(atlas.places, 5));
        // A site's box surrounds its seed point.
        EXPECT_LT(atlas.places[3]->x1, atlas.places[3]->xseed);
        EXPECT_GT(atlas.places[3]->y2, atlas.places[3]->yseed);
        ASSERT_TRUE(RecordAt(atlas.people, 1));
        EXPECT_EQ(atlas.people[1]->name, row.person);
        EXPECT_EQ(atlas.people[1]->placeID, 3);
        EXPECT_EQ(atlas.people[1]->date1, 13164);
        EXPECT_EQ(atlas.people[1]->date2, 13789);
        ASSERT_TRUE(RecordAt(atlas.events, 1));
        EXPECT_EQ(atlas.events[1]->placeID, 4);
        // Message 1 is written as "to" in the source but loads with a trailing blank.
        EXPECT_EQ(atlas.uiText[1], row.clickWord);
        EXPECT_EQ(atlas.uiText[2], row.message2);
        // Message 9 is not in the list of Messages(), so it loads as an empty text.
        EXPECT_EQ(atlas.uiText[9], "");
        // Message 34 is quoted in the source, and its leading blanks survive loading.
        EXPECT_EQ(atlas.uiText[34].left(3), " - ");  // blanks kept between the quotes
        EXPECT_EQ(atlas.regionNames[1], row.region);
        EXPECT_FALSE(atlas.regionBoxes[1].isEmpty());
        EXPECT_EQ(atlas.headlines[1].isEmpty(), false);
        // The headline of 1453.4 and the narrative move of the same tenth, in slot 4534.
        EXPECT_TRUE(atlas.timeline[4534].contains("hd1 ha155 "))
            << atlas.timeline[4534].toStdString();
    }
}

// The city renamed at 1453.4/1453.5 becomes two records with the same position. The first ends at
// 14534 and the second starts at 14535; its end of 2100.0 loads as 21000.
TEST(AtlasTexts, RenamedCityIsTwoRecordsWithTheirTokens) {
    std::map<QString, QByteArray> files = BuilderFiles();
    QStringList problems;
    CompileTexts(WithPages(), 2, files, problems);
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    RecordingMessageBox messages;
    LoadLanguage(files, "en");
    ASSERT_TRUE(RecordAt(atlas.cities, 2));
    EXPECT_EQ(atlas.cities[1]->name, "Constantinople");
    EXPECT_EQ(atlas.cities[2]->name, "Istanbul");
    EXPECT_EQ(atlas.cities[1]->x, atlas.cities[2]->x);
    EXPECT_EQ(atlas.cities[1]->date2, 14534);
    EXPECT_EQ(atlas.cities[2]->date1, 14535);
    EXPECT_EQ(atlas.cities[2]->date2, 21000);  // an open end
    // The old name's end and the new name's start redraw the same tenth.
    EXPECT_TRUE(atlas.timeline[4535].startsWith("cc1 cc2 "));
}

// Each row edits sound sources in one way. The compile must then report a problem that contains
// the row's text and must leave the builder's files exactly as they were.
TEST(AtlasTexts, RefusesBrokenSources) {
    using Edit = std::function<void(TextSources&)>;
    // QByteArray::replace changes every occurrence of the text, but only in the one named file.
    const auto replace = [](const char* file, const char* from, const char* to) -> Edit {
        return [=](TextSources& s) { s[QLatin1String(file)].replace(from, to); };
    };
    const struct {
        const char* name;
        Edit edit;
        const char* problem;
    } rows[] = {
        {"a person naming a missing site", replace("people/a.txt", "PRAGUE", "NOWHERE"),
         "people/a.txt:1: no site NOWHERE"},
        {"a date with two decimals", replace("people/a.txt", "1316.4", "1316.45"),
         "not a year with one decimal"},
        {"a date before the atlas", replace("events/a.txt", "1683.7 |", "0999.9 |"),
         "0999.9 lies outside 1000.0..2003.0"},
        {"a last date before the first", replace("people/a.txt", "1378.9", "1300.0"),
         "1316.4 comes after 1300.0"},
        {"a Greek name missing", replace("sites/a.txt", " | Πράγα", " | Π"),
         "missing or too short"},
        {"a German descriptor missing", replace("people/a.txt", "de: Kaiser.\n", ""),
         "people/a.txt:1: no \"de:\" descriptor"},
        {"a link in a descriptor", replace("events/a.txt", "The siege.", "<a href=x>siege</a>"),
         "has the tag <a href=x>"},
        {"a character entity", replace("events/a.txt", "The siege.", "A &amp; B."),
         "has a character entity"},
        {"a bar left over", replace("people/a.txt", " | PRAGUE", " |PRAGUE"), "left over"},
        {"a bar in a descriptor", replace("people/a.txt", "Kaiser.", "Kaiser | König."),
         "people/a.txt:3: a \"|\" in the \"de:\" descriptor"},
        {"a renamed city overlapping its old name", replace("cities/a.txt", "1453.5", "1453.4"),
         "overlap"},
        {"a message the program reads missing", replace("messages.txt", "64 |", "65 |"),
         "no message 64"},
        {"a site given twice", replace("sites/a.txt", "VIENNA", "PRAGUE"),
         "site PRAGUE is defined twice"},
        {"a city outside the map",
         replace("cities/a.txt", "41.01 28.97 | Istanbul", "10.0 28.97 | Istanbul"),
         "city lies outside the map"},
        {"a narrative page beyond the pages", replace("narrative.txt", "t155", "t177"),
         "not a narrative page"},
        {"no region title", replace("regions.txt", "title |", "#"), "one \"title\" line, not 0"},
        {"a Greek page missing", [](TextSources& s) { s.erase("pages/el/t170.htm"); },
         "pages/el/t170.htm: missing"},
        {"a person's last date at the atlas's end", replace("people/a.txt", "1378.9", "2003.0"),
         "people/a.txt:1: a last date of 2003.0"},
        {"two headlines in one tenth",
         [](TextSources& s) { s["headlines/a.txt"] += "1453.4 | Second | Zweite | Δεύτερη\n"; },
         "headlines/a.txt:2: a second headline at 1453.4 would replace the one of "
         "headlines/a.txt:1"},
        {"a comma after a closing tag",
         replace("sites/a.txt", "<b>Austria.</b>", "<b>Austria</b>, a"),
         "sites/a.txt:2: \"en:\" joins \"</b>,\""},
        {"a parenthesis before a link",
         [](TextSources& s) { s["pages/de/t160.htm"] += " (<a href=\"qz:17000\">1700</a>)"; },
         "pages/de/t160.htm:1: joins \"(<a href\""},
        {"a year after the atlas's end",
         [](TextSources& s) { s["pages/el/t176.htm"] += "<a name=\"20040\">"; },
         "pages/el/t176.htm: anchor 20040 lies beyond the atlas's end"},
    };
    // Each row starts again from fresh sources and fresh builder files, so one row's edit never
    // leaks into the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextSources sources = WithPages();
        row.edit(sources);
        std::map<QString, QByteArray> files = BuilderFiles();
        QStringList problems;
        CompileTexts(sources, 2, files, problems);
        EXPECT_TRUE(problems.join('\n').contains(QLatin1String(row.problem)))
            << problems.join('\n').toStdString();
        // A refused compile writes none of its output, not even to the languages that had no
        // problem.
        EXPECT_EQ(files, BuilderFiles());  // nothing written
    }
}

// Alpha's row shows ALPHA, Beta's BETA, whose map has no label; GAMMA's row is not known here.
const PolityRows polityRows = {{"ALPHA", 1, true}, {"BETA", 2, false}, {"GAMMA", 0, true}};

TextSources WithPolities() {
    TextSources sources = WithPages();
    sources["polities/central.txt"] =
        "# described once\npolity ALPHA\nen: A <b>realm.</b>\nde: Ein <b>Reich.</b>\n"
        "el: Ένα <b>κράτος.</b>\n\npolity BETA\nen: A duchy.\nde: Ein Herzogtum.\n"
        "el: Ένα δουκάτο.\n";
    return sources;
}

// Each PolityRows entry gives a polity id, a place row and whether the map labels it. ALPHA's
// description lands on places[1] and BETA's on places[2]. GAMMA is marked unlabelled in this call,
// so it needs no description.
TEST(AtlasTexts, PolitiesShowTheirDescriptionsOnTheirRows) {
    std::map<QString, QByteArray> files = BuilderFiles();
    QStringList problems;
    // GAMMA, unlabelled here, needs no description.
    CompileTexts(WithPolities(), 2, files, problems, {},
                 {{"ALPHA", 1, true}, {"BETA", 2, false}, {"GAMMA", 0, false}});
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const struct {
        const char* language;
        const char* alpha;
        const char* beta;
        const char* site;
    } rows[] = {{"en", "A <b>realm.</b>", "A duchy.", "Prague"},
                {"de", "Ein <b>Reich.</b>", "Ein Herzogtum.", "Prag"},
                {"el", "Ένα <b>κράτος.</b>", "Ένα δουκάτο.", "Πράγα"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        RecordingMessageBox messages;
        LoadLanguage(files, row.language);
        ASSERT_TRUE(RecordAt(atlas.places, 3));
        EXPECT_EQ(atlas.places[1]->name, "Alpha");
        EXPECT_EQ(atlas.places[1]->descriptor, row.alpha);
        EXPECT_EQ(atlas.places[2]->descriptor, row.beta);
        // The polity row keeps the end that places.mit gave it (20030) after the description is
        // added.
        EXPECT_EQ(atlas.places[2]->date2, 20030);
        EXPECT_EQ(atlas.places[3]->name, row.site);  // the sites follow
    }
    // Compiled alone, the rows are not known: the descriptions are checked, the places kept.
    std::map<QString, QByteArray> alone = BuilderFiles();
    // These rows give no place numbers, so the descriptions are still checked but attached to no
    // place. MapPlacesOnly then gives back the builder's places unchanged. `problems` is reused
    // here; it was empty, as the assertion above shows.
    CompileTexts(WithPolities(), 2, alone, problems, {}, {{"ALPHA"}, {"BETA"}});
    ASSERT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    int count = 0;
    EXPECT_EQ(MapPlacesOnly(alone["de/places.mit"], count), mapPlaces);
}

// Each row edits polities/central.txt and compiles against polityRows, where GAMMA is labelled. In
// the last row the edit changes nothing, so the only problem left is GAMMA's missing description.
TEST(AtlasTexts, RefusesBrokenPolityDescriptions) {
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* problem;
    } rows[] = {
        {"a polity that atlas/polities does not define", "polity BETA", "polity DELTA",
         "polities/central.txt:7: no polity DELTA in atlas/polities"},
        {"a polity described twice", "polity BETA", "polity ALPHA",
         "polities/central.txt:7: polity ALPHA is described at polities/central.txt:2 already"},
        {"a language missing", "el: Ένα δουκάτο.\n", "",
         "polities/central.txt:7: no \"el:\" descriptor"},
        {"a language twice", "el: Ένα δουκάτο.\n", "el: Ένα δουκάτο.\nel: Άλλο.\n",
         "a second \"el:\" line"},
        {"punctuation after a closing tag", "<b>Reich.</b>", "<b>Reich</b>.",
         "polities/central.txt:2: \"de:\" joins \"</b>.\""},
        {"a Greek comma after a closing tag", "<b>κράτος.</b>", "<b>κράτος</b>,",
         "\"el:\" joins \"</b>,\""},
        {"a tag that a descriptor may not have", "A duchy.", "A <a href=x>duchy</a>",
         "has the tag <a href=x>"},
        {"an id that is not capitals", "polity BETA", "polity Beta",
         "polity id \"Beta\" is not capitals"},
        {"a second field", "polity BETA", "polity BETA | 1000.0", "2 fields"},
        {"a polity that the map labels without one", "polity BETA", "polity BETA",
         "polities: no description of GAMMA, a polity that the map labels"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextSources sources = WithPolities();
        sources["polities/central.txt"].replace(row.from, row.to);
        std::map<QString, QByteArray> files = BuilderFiles();
        QStringList problems;
        CompileTexts(sources, 2, files, problems, {}, polityRows);
        EXPECT_TRUE(problems.join('\n').contains(QLatin1String(row.problem)))
            << problems.join('\n').toStdString();
        EXPECT_EQ(files, BuilderFiles());  // nothing written
    }
}

// Each row edits one source, which can be a page or, in the last row, narrative.txt. A row with an
// empty problem must compile cleanly and copy the Greek t150 page byte for byte. Only one region
// exists, so vr=2 names region 2 of 1.
TEST(AtlasTexts, PagesResolveTheirLinksAndAnchors) {
    const struct {
        const char* name;
        const char* page;
        const char* from;
        const char* to;
        const char* problem;  // empty: sound
    } rows[] = {
        {"pages as they should be", "pages/en/t150.htm", "", "", ""},
        {"a link to an anchor that is not there", "pages/de/t150.htm", "#10820", "#10790",
         "pages/de/t150.htm: link \"t151.htm#10790\" leads to no anchor"},
        {"a region that is not there", "pages/el/t155.htm", "vr=1", "vr=2", "names region 2 of 1"},
        {"a year without its anchor", "pages/en/t163.htm", "\"18000\"", "\"18001\"",
         "pages/en/t163.htm: no anchor 18000"},
        {"a picture that is not shipped", "pages/de/help.htm", "zmroll", "zoom",
         "picture \"zoom.png\" is not shipped"},
        {"a narrative move to an anchor that is not there", "narrative.txt", "14530", "14539",
         "narrative.txt:1: pages/en/t155.htm has no anchor 14539"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextSources sources = WithPages();
        sources[row.page].replace(row.from, row.to);
        std::map<QString, QByteArray> files = BuilderFiles();
        QStringList problems;
        CompileTexts(sources, 2, files, problems);
        if (*row.problem) {
            EXPECT_TRUE(problems.join('\n').contains(QLatin1String(row.problem)))
                << problems.join('\n').toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
            EXPECT_EQ(files["el/t150.htm"], sources["pages/el/t150.htm"]);
        }
    }
}

// Sound sources (an empty problem) compile without one; others name the problem expected.
void ExpectProblem(const QStringList& problems, const char* problem) {
    // Decodes the text as UTF-8 because some expected problems contain non-ASCII, such as the dash
    // in "(1683.5–1699.1)".
    if (*problem) {
        EXPECT_TRUE(problems.join('\n').contains(QString::fromUtf8(problem)))
            << problems.join('\n').toStdString();
    } else {
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

// A map link added to a page in all three languages.
void AddMapLink(TextSources& sources, const char* page, const char* target, const char* words) {
    // Adds the link to all three languages, because the compiler refuses a page whose map links
    // differ from the English page's.
    for (const char* language : {"en", "de", "el"}) {
        sources[QStringLiteral("pages/%1/%2").arg(QLatin1String(language), QLatin1String(page))] +=
            QByteArray(" <a href=\"") + target + "\">" + words + "</a>";
    }
}

// A link whose words name an event must land on that event's tenth. A link worded as a year number
// or as a mere word containing a place's name passes. A headline may come on or after its event's
// tenth but not before it. Region 2, added below, spans latitudes 47 to 51 and longitudes 12 to
// 18, so it holds Vienna at 48.21 16.37; Iberia's box does not.
TEST(AtlasTexts, HeadlinesAndMapLinksMeetTheirEventsPagesAndRegions) {
    using Edit = std::function<void(TextSources&)>;
    const auto link = [](const char* page, const char* target, const char* words) -> Edit {
        return [=](TextSources& s) { AddMapLink(s, page, target, words); };
    };
    const auto headline = [](const char* line) -> Edit {
        return [=](TextSources& s) { s["headlines/a.txt"] += QByteArray(line) + "\n"; };
    };
    const struct {
        const char* name;
        Edit edit;
        const char* problem;  // empty: sound
    } rows[] = {
        {"a link on the tenth of its event", link("t159.htm", "qz:16837", "Vienna"), ""},
        {"a link a tenth before its event", link("t159.htm", "qz:16836", "Vienna"),
         "pages/en/t159.htm:1: link \"Vienna\" at 1683.6 lands outside its event Siege of Vienna "
         "(1683.7)"},
        {"a link a tenth after its event", link("t159.htm", "qz:16838", "Vienna"),
         "lands outside its event"},
        {"a link that names the event", link("t159.htm", "qz:16830", "the siege of Vienna"),
         "lands outside its event"},
        {"a link on a year number", link("t159.htm", "qz:16830", "1683"), ""},
        {"a word that holds a place's name", link("t159.htm", "qz:16830", "Viennas"), ""},
        {"a link that names an event but not its site",
         [](TextSources& s) {
             // An event sited at PRAGUE, so a link that names the war names no place it could be
             // shown at.
             s["events/a.txt"] +=
                 "event 1683.5 | 1699.1 | PRAGUE | Great Turkish War | Großer Türkenkrieg | "
                 "Μεγάλος Τουρκικός Πόλεμος\nen: War.\nde: Krieg.\nel: Πόλεμος.\n";
             AddMapLink(s, "t159.htm", "qz:16834", "the great Turkish war");
         },
         "link \"the great Turkish war\" at 1683.4 lands outside its event Great Turkish War "
         "(1683.5–1699.1)"},
        {"a headline on the tenth of its event", headline("1683.7 | Vienna holds | Wien | Βιέννη"),
         ""},
        {"a headline a tenth after its event", headline("1683.8 | Vienna holds | Wien | Βιέννη"),
         ""},
        {"a headline a tenth before its event",
         headline("1683.6 | Vienna besieged | Wien | Βιέννη"),
         "headlines/a.txt:2: headline \"Vienna besieged\" at 1683.6 comes before its event "
         "Siege of Vienna (1683.7)"},
        {"a link that turns the narrative to the next page", link("t155.htm", "qz:14735", "x"),
         "pages/en/t155.htm:1: link \"x\" at 1473.5 turns the narrative to t156.htm, the page of "
         "1474; a link meant to lead there names it: \"t156.htm?qz:14735\""},
        {"a link marked as leading to the next page", link("t155.htm", "t156.htm?qz:14735", "x"),
         ""},
        {"a link marked for a page it does not lead to", link("t155.htm", "t157.htm?qz:14735", "x"),
         "link \"x\" names t157.htm, but at 1473.5 the narrative shows t156.htm"},
        {"a narrative move to the page of another year",
         [](TextSources& s) { s["narrative.txt"] += "1473.5 | t155.htm | 14730\n"; },
         "narrative.txt:2: 1473.5 moves the narrative to t155.htm, but a jump to that date shows "
         "t156.htm, the page of 1474"},
        {"another language with other map links",
         [](TextSources& s) { s["pages/de/t155.htm"].replace("qz:14534", "qz:14533"); },
         "pages/de/t155.htm: map link 1 is \"qz:14533&vr=1\" where pages/en/t155.htm has "
         "\"qz:14534&vr=1\""},
        {"a place shown in a region that holds it", link("t159.htm", "qz:16837&vr=2", "Vienna"),
         ""},
        {"a place shown in a region that does not hold it",
         link("t159.htm", "qz:16837&vr=1", "Vienna."),
         "link \"Vienna.\" shows region 1 (Iberia), whose box does not hold Vienna"},
        {"a treaty named for a place outside the region",
         link("t159.htm", "qz:16837&vr=1", "Peace of Vienna"), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextSources sources = WithPages();
        // The second region is added before the row's edit, so links with vr=2 have a region to
        // name.
        sources["regions.txt"] += "region | 51.0 12.0 47.0 18.0 | Danube | Donau | Δούναβης\n";
        row.edit(sources);
        std::map<QString, QByteArray> files = BuilderFiles();
        QStringList problems;
        CompileTexts(sources, 2, files, problems);
        ExpectProblem(problems, row.problem);
    }
}

// The owners callback gives, for a position, a list of pairs of time in tenths and owner. Only
// Prague's position has any, changing at 14000 and 14002. Rows show that a link or headline up to
// five tenths before a change is refused: 13999 and 13995 fail, while 13994, six tenths before,
// passes.
TEST(AtlasTexts, HeadlinesAndMapLinksComeOnOrAfterTheChangeTheyTell) {
    // Prague changes hands at 1400.0 and again at 1400.2; the map knows no other place.
    const PlaceOwners owners = [](double lat, double lon) {
        return lat == 50.08 && lon == 14.42
                   ? std::vector<std::pair<int, int>>{{10000, 1}, {14000, 2}, {14002, 3}}
                   : std::vector<std::pair<int, int>>{};
    };
    const struct {
        const char* name;
        const char* target;
        const char* headline;
        const char* problem;  // empty: sound
    } rows[] = {
        {"a link on the change", "qz:14000", nullptr, ""},
        {"a link after the change", "qz:14003", nullptr, ""},
        {"a link a tenth before the change", "qz:13999", nullptr,
         "pages/en/t154.htm:1: link \"Prague\" at 1399.9 comes before Prague changes hands at "
         "1400.0"},
        {"a link half a year before the change", "qz:13995", nullptr, "comes before Prague"},
        {"a link more than half a year before the change", "qz:13994", nullptr, ""},
        {"a headline a tenth before the change", nullptr, "1399.9 | Prague taken | Prag | Πράγα",
         "headlines/a.txt:2: headline \"Prague taken\" at 1399.9 comes before Prague changes "
         "hands at 1400.0"},
        {"a headline that tells of an event of its date", nullptr,
         "1399.9 | Prague taken | Prag | Πράγα", ""},
        {"a land, whose centre says little of it", "qz:13999", nullptr, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TextSources sources = WithPages();
        // The rows for a land add a site BOHEMIA at Prague's position with size 200 and word the
        // link "Bohemia"; that link a tenth before the change passes.
        const bool land = QByteArray(row.name).contains("a land");
        if (land) {
            sources["sites/a.txt"] +=
                "site BOHEMIA | 50.08 14.42 | 200 | Bohemia | Böhmen | Βοημία\n";
        }
        if (row.target) AddMapLink(sources, "t154.htm", row.target, land ? "Bohemia" : "Prague");
        if (row.headline) sources["headlines/a.txt"] += QByteArray(row.headline) + "\n";
        // The same headline that fails a tenth before the change passes once an event of its own
        // tenth is added.
        if (QByteArray(row.name).contains("an event of its date")) {
            sources["events/a.txt"] +=
                "event 1399.9 | 1399.9 | PRAGUE | Taking of Prague | Prag | Πράγα\n"
                "en: Taken.\nde: Genommen.\nel: Πάρθηκε.\n";
        }
        std::map<QString, QByteArray> files = BuilderFiles();
        QStringList problems;
        CompileTexts(sources, 2, files, problems, owners);
        ExpectProblem(problems, row.problem);
    }
}

// Copies the person 4000 more times, making 4001 people, one more than the 4000 the compiler
// allows so that a fifth of the table stays free.
TEST(AtlasTexts, KeepsAFifthOfTheTablesFree) {
    TextSources sources = WithPages();
    QByteArray& people = sources["people/a.txt"];
    const QByteArray one = people;
    for (int i = 1; i <= 4000; ++i)
        people += one;
    std::map<QString, QByteArray> files = BuilderFiles();
    QStringList problems;
    CompileTexts(sources, 2, files, problems);
    EXPECT_TRUE(
        problems.contains("texts: 4001 people, more than the 4000 that leave a fifth of "
                          "the table free"))
        << problems.join('\n').toStdString();
}

// MapPlacesOnly reduces a compiled places.mit to the builder's two places and counts them.
// Compiling the same sources into fresh builder files produces identical output.
TEST(AtlasTexts, CompilingAgainKeepsTheMapPlacesOnly) {
    std::map<QString, QByteArray> files = BuilderFiles();
    QStringList problems;
    CompileTexts(WithPages(), 2, files, problems);
    ASSERT_TRUE(problems.isEmpty());
    int count = 0;
    const QByteArray cut = MapPlacesOnly(files["en/places.mit"], count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(cut, mapPlaces);
    std::map<QString, QByteArray> again = BuilderFiles();
    CompileTexts(WithPages(), 2, again, problems);
    EXPECT_EQ(again, files);
}

}  // namespace
