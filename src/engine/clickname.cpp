#include "engine/clickname.h"

#include "data/atlastables.h"
#include "engine/samebuffer.h"

#include <QString>

#include <vector>

namespace {

// The click name last made for each index and the name it was made from: every jump sets them
// all, mostly from the names they were made from before.
struct KeptClickName {
    QByteArray source;
    QByteArray text;
    bool made = false;
};
std::vector<KeptClickName> keptNames;

const QByteArray& MadeClickName(qint64 index, const QByteArray& name) {
    if (keptNames.empty()) keptNames.resize(std::size_t(atlas.clickNames.size()));
    KeptClickName& kept = keptNames[std::size_t(index)];
    if (!kept.made || !SameText(kept.source, name)) {
        kept.source = name;
        kept.text = ClickNameText(name);
        kept.made = true;
    }
    return kept.text;
}

}  // namespace

QByteArray ShownNameText(QByteArrayView name) {
    QByteArray text = name.toByteArray();
    const qsizetype hidden = text.indexOf('^', 1);
    if (hidden >= 0) text.truncate(hidden);
    if (text.startsWith('^')) text.remove(0, 1);
    return text;
}

QByteArray ClickNameText(QByteArrayView name) {
    return JoinLabelLines(ShownNameText(name));
}

QByteArray JoinLabelLines(QByteArrayView name) {
    QString text = QString::fromUtf8(name);
    for (qsizetype i = text.indexOf(QLatin1Char(']')); i >= 0;
         i = text.indexOf(QLatin1Char(']'), i)) {
        const bool hyphen = i > 0 && text[i - 1] == QLatin1Char('-');
        if (hyphen && i + 1 < text.size() && text[i + 1].isLower()) {
            text.remove(i - 1, 2);  // a word broken at the line's end
        } else if (hyphen) {
            text.remove(i, 1);  // a hyphen of its own, as in Austria-Hungary
        } else {
            text[i] = QLatin1Char(' ');
        }
    }
    return text.toUtf8();
}

void SetClickName(qint64 index, qint64 ref) {
    clicknametype* clickName = RecordAt(atlas.clickNames, index);
    if (!clickName) return;
    const QByteArray* name = nullptr;
    if (ref > 0) {
        if (const placetype* place = RecordAt(atlas.places, ref)) name = &place->name;
    } else if (ref >= -atlas.people.upperBound) {  // negating a larger magnitude could overflow
        if (const peopletype* person = RecordAt(atlas.people, -ref)) name = &person->name;
    }
    if (name) clickName->name = MadeClickName(index, *name);
}
