/*
 * Maps polity names as they appear in the source data to display labels in English, German and
 * Greek, and to a membership date code. One fixed table holds a row per known source name. Find
 * scans it for an exact byte match, and both public functions look up through it. A name not in
 * the table comes back unchanged as its own label and with membership 0. Labels may carry "]" and
 * "^" marks, which are returned exactly as written.
 */
#include "atlasnames.h"

#include <array>
#include <string_view>

namespace {

// One row: the exact name from the source, its label in each of the three languages, and the value
// MembershipStart returns.
struct LabelEntry {
    std::string_view source;
    std::string_view en;
    std::string_view de;
    std::string_view el;
    // Nothing in this file interprets the code; it is handed out as is.
    int member;  // date code of accession, 0 for none
};

// Lookup is an exact, case-sensitive match on source, so each row must spell the name as the
// source does. Find scans every row, so the order of rows does not affect which names are found;
// with two rows of the same source, the first would win. The marks may differ between languages
// for one name: one row has "]" in its English and Greek labels but none in German.
constexpr LabelEntry labels[] = {
    {"Afghanistan", "Afghanistan", "Afghanistan", "Αφγανιστάν", 0},
    {"Akrotiri Sovereign Base Area", "^Akrotiri", "^Akrotiri", "^Ακρωτήρι", 0},
    {"Aland", "Åland", "Åland", "Ώλαντ", 0},
    {"Albania", "Albania", "Albanien", "Αλβανία", 0},
    {"Algeria", "Algeria", "Algerien", "Αλγερία", 0},
    {"Andorra", "Andorra", "Andorra", "Ανδόρα", 0},
    {"Armenia", "Armenia", "Armenien", "Αρμενία", 0},
    {"Austria", "Austria", "Österreich", "Αυστρία", 19950},
    {"Azerbaijan", "Azerbaijan", "Aserbaidschan", "Αζερμπαϊτζάν", 0},
    {"Bahrain", "Bahrain", "Bahrain", "Μπαχρέιν", 0},
    {"Baykonur Cosmodrome", "^Baikonur", "^Baikonur", "^Μπαϊκονούρ", 0},
    {"Belarus", "Belarus", "Weißrussland", "Λευκορωσία", 0},
    {"Belgium", "Belgium", "Belgien", "Βέλγιο", 19580},
    {"Bosnia and Herzegovina", "Bosnia and]Herzegovina", "Bosnien und]Herzegowina",
     "Βοσνία και]Ερζεγοβίνη", 0},
    {"Bulgaria", "Bulgaria", "Bulgarien", "Βουλγαρία", 0},
    {"Chad", "Chad", "Tschad", "Τσαντ", 0},
    {"China", "China", "China", "Κίνα", 0},
    {"Croatia", "Croatia", "Kroatien", "Κροατία", 0},
    {"Cyprus", "Cyprus", "Zypern", "Κύπρος", 0},
    {"Czech Republic", "Czech]Republic", "Tschechien", "Τσεχία", 0},
    {"Denmark", "Denmark", "Dänemark", "Δανία", 19730},
    {"Dhekelia Sovereign Base Area", "^Dhekelia", "^Dekelia", "^Δεκέλεια", 0},
    {"Egypt", "Egypt", "Ägypten", "Αίγυπτος", 0},
    {"Eritrea", "Eritrea", "Eritrea", "Ερυθραία", 0},
    {"Estonia", "Estonia", "Estland", "Εσθονία", 0},
    {"Faroe Islands", "Faroe]Islands", "Färöer", "Νήσοι]Φερόες", 0},
    {"Finland", "Finland", "Finnland", "Φινλανδία", 19950},
    {"France", "France", "Frankreich", "Γαλλία", 19580},
    {"Gaza Strip", "Gaza", "Gaza", "Γάζα", 0},
    {"Georgia", "Georgia", "Georgien", "Γεωργία", 0},
    {"Germany", "Germany", "Deutschland", "Γερμανία", 19580},
    {"Gibraltar", "Gibraltar", "Gibraltar", "Γιβραλτάρ", 0},
    {"Greece", "Greece", "Griechenland", "Ελλάδα", 19810},
    {"Greenland", "Greenland", "Grönland", "Γροιλανδία", 0},
    {"Guernsey", "Guernsey", "Guernsey", "Γκέρνζι", 0},
    {"Hungary", "Hungary", "Ungarn", "Ουγγαρία", 0},
    {"Iceland", "Iceland", "Island", "Ισλανδία", 0},
    {"Iran", "Iran", "Iran", "Ιράν", 0},
    {"Iraq", "Iraq", "Irak", "Ιράκ", 0},
    {"Ireland", "Ireland", "Irland", "Ιρλανδία", 19730},
    {"Isle of Man", "Isle of Man", "Isle of Man", "Νήσος του Μαν", 0},
    {"Israel", "Israel", "Israel", "Ισραήλ", 0},
    {"Italy", "Italy", "Italien", "Ιταλία", 19580},
    {"Jersey", "Jersey", "Jersey", "Τζέρζι", 0},
    {"Jordan", "Jordan", "Jordanien", "Ιορδανία", 0},
    {"Kazakhstan", "Kazakhstan", "Kasachstan", "Καζακστάν", 0},
    {"Kosovo", "Kosovo", "Kosovo", "Κοσσυφοπέδιο", 0},
    {"Kuwait", "Kuwait", "Kuwait", "Κουβέιτ", 0},
    {"Latvia", "Latvia", "Lettland", "Λετονία", 0},
    {"Lebanon", "Lebanon", "Libanon", "Λίβανος", 0},
    {"Libya", "Libya", "Libyen", "Λιβύη", 0},
    {"Liechtenstein", "Liechtenstein", "Liechtenstein", "Λιχτενστάιν", 0},
    {"Lithuania", "Lithuania", "Litauen", "Λιθουανία", 0},
    {"Luxembourg", "Luxembourg", "Luxemburg", "Λουξεμβούργο", 19580},
    {"Macedonia", "Macedonia", "Mazedonien", "Σκόπια", 0},
    {"Mali", "Mali", "Mali", "Μάλι", 0},
    {"Malta", "Malta", "Malta", "Μάλτα", 0},
    {"Mauritania", "Mauritania", "Mauretanien", "Μαυριτανία", 0},
    {"Moldova", "Moldova", "Moldau", "Μολδαβία", 0},
    {"Monaco", "Monaco", "Monaco", "Μονακό", 0},
    {"Montenegro", "Montenegro", "Montenegro", "Μαυροβούνιο", 0},
    {"Morocco", "Morocco", "Marokko", "Μαρόκο", 0},
    {"Netherlands", "Netherlands", "Niederlande", "Ολλανδία", 19580},
    {"Northern Cyprus", "Northern]Cyprus", "Nordzypern", "Βόρεια]Κύπρος", 0},
    {"Norway", "Norway", "Norwegen", "Νορβηγία", 0},
    {"Poland", "Poland", "Polen", "Πολωνία", 0},
    {"Portugal", "Portugal", "Portugal", "Πορτογαλία", 19860},
    {"Republic of Serbia", "Serbia", "Serbien", "Σερβία", 0},
    {"Romania", "Romania", "Rumänien", "Ρουμανία", 0},
    {"Russia", "Russia", "Russland", "Ρωσία", 0},
    {"San Marino", "San Marino", "San Marino", "Άγιος Μαρίνος", 0},
    {"Saudi Arabia", "Saudi]Arabia", "Saudi-]Arabien", "Σαουδική]Αραβία", 0},
    {"Slovakia", "Slovakia", "Slowakei", "Σλοβακία", 0},
    {"Slovenia", "Slovenia", "Slowenien", "Σλοβενία", 0},
    {"Spain", "Spain", "Spanien", "Ισπανία", 19860},
    {"Sudan", "Sudan", "Sudan", "Σουδάν", 0},
    {"Sweden", "Sweden", "Schweden", "Σουηδία", 19950},
    {"Switzerland", "Switzerland", "Schweiz", "Ελβετία", 0},
    {"Syria", "Syria", "Syrien", "Συρία", 0},
    {"Tunisia", "Tunisia", "Tunesien", "Τυνησία", 0},
    {"Turkey", "Turkey", "Türkei", "Τουρκία", 0},
    {"Turkmenistan", "Turkmenistan", "Turkmenistan", "Τουρκμενιστάν", 0},
    {"Ukraine", "Ukraine", "Ukraine", "Ουκρανία", 0},
    {"United Kingdom", "United]Kingdom", "Vereinigtes]Königreich", "Ηνωμένο]Βασίλειο", 19730},
    {"Uzbekistan", "Uzbekistan", "Usbekistan", "Ουζμπεκιστάν", 0},
    {"West Bank", "West Bank", "Westjordanland", "Δυτική]Όχθη", 0},
    {"Western Sahara", "Western]Sahara", "Westsahara", "Δυτική]Σαχάρα", 0},
    {"Qatar", "Qatar", "Katar", "Κατάρ", 0},
    {"Oman", "Oman", "Oman", "Ομάν", 0},
    {"Yemen", "Yemen", "Jemen", "Υεμένη", 0},
};

// A linear scan comparing bytes through QByteArrayView; a name that differs only in case or
// spacing is not found and gives nullptr. A non-null result points into the static table, so it
// stays valid for the whole run.
const LabelEntry* Find(const QByteArray& sourceName) {
    for (const LabelEntry& e : labels) {
        if (sourceName == QByteArrayView(e.source.data(), qsizetype(e.source.size()))) return &e;
    }
    return nullptr;
}

// Copies using the view's explicit size rather than relying on a terminating null.
QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

}  // namespace

// Any language other than "de" or "el", the empty one included, gets the English label. For
// example, ("Germany", "de") gives "Deutschland", while ("Atlantis", "de") gives "Atlantis"
// unchanged.
QByteArray PolityLabel(const QByteArray& sourceName, const QByteArray& language) {
    const LabelEntry* e = Find(sourceName);
    if (!e) return sourceName;
    if (language == "de") return Bytes(e->de);
    if (language == "el") return Bytes(e->el);
    return Bytes(e->en);
}

// Unknown names and rows without a date both give 0, so a caller cannot tell the two apart. For
// example, "Austria" gives 19950 and "Norway" gives 0.
int MembershipStart(const QByteArray& sourceName) {
    const LabelEntry* e = Find(sourceName);
    return e ? e->member : 0;
}
