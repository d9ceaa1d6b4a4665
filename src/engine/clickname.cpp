#include "engine/clickname.h"

#include "data/atlastables.h"

QByteArray ClickNameText(QByteArrayView name) {
    QByteArray text = name.toByteArray();
    const qsizetype hidden = text.indexOf('^', 1);
    if (hidden >= 0) text.truncate(hidden);
    if (text.startsWith('^')) text.remove(0, 1);
    text.replace(']', ' ');
    return text;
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
    if (name) clickName->name = ClickNameText(*name);
}
