#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The part of a place's name that the map shows: the text before a "^" found from the second
// character on, a leading "^" (the Where list's mark) dropped.
QByteArray ShownNameText(QByteArrayView name);

// The click-name form of a name: its shown text (ShownNameText) with its lines joined
// (JoinLabelLines). A leading ":" stays.
QByteArray ClickNameText(QByteArrayView name);

// A name's lines joined on one: a "]" after a hyphen joins without a blank, keeping the hyphen
// before a capital ("Austria-]Hungary" is "Austria-Hungary") and dropping it before a small
// letter, where it broke a word ("Militär-]grenze" is "Militärgrenze"); every other "]" becomes a
// blank.
QByteArray JoinLabelLines(QByteArrayView name);

// Sets the name of clickNames(index) from a reference: a place when ref is above 0, else the
// person -ref. A reference or index that names no record leaves every name as it was.
void SetClickName(qint64 index, qint64 ref);
