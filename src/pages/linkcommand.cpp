/*
 * Parses a page link's command and applies it to the shared view: a date, a region to show and a
 * colour scheme, then redraws the map.
 */
#include "pages/linkcommand.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/parseint.h"
#include "data/textfields.h"
#include "data/texttables.h"
#include "data/viewstate.h"
#include "engine/mapstate.h"
#include "pages/pageshost.h"
#include "pages/sametext.h"
#include "platform/messagebox.h"

#include <QByteArrayList>

#include <cmath>
#include <optional>

namespace {

constexpr int lastColorScheme = 5;

// The value's integer part, or nothing when it lies outside low..high.
bool IntegerIn(QByteArrayView value, qint64 low, qint64 high, qint64& result) {
    // The value is truncated toward zero before the range test: "5.7" gives 5 and passes for the
    // scheme, "6" does not.
    const double v = std::trunc(ParseDecimal(value));
    if (v < double(low) || v > double(high)) return false;
    result = qint64(v);
    return true;
}

// Shows region n of the region table; a number outside it or an entry that is no box is ignored.
void ShowRegion(QByteArrayView value) {
    qint64 n = 0;
    if (!IntegerIn(value, 1, atlas.regionBoxes.upperBound, n)) return;
    if (const std::optional<zonetype> box = ReadRegionBox(n))
        Pages().SetLocation(box->x1, box->y1, box->x2, box->y2, false);
}

void ApplyField(QByteArrayView field) {
    const qsizetype equals = field.indexOf('=');
    // A field without '=' is skipped; unknown keys are skipped as well.
    if (equals < 0) return;
    const QByteArrayView key = field.first(equals);
    const QByteArrayView value = field.sliced(equals + 1);
    if (SameText(key, "d")) {
        // A 'd' field overrides the date code, shows a message box, and the fields after it still
        // apply.
        view.curDate = ParseDecimal(value) / 10;
        ShowMessage(QStringLiteral("Anomaly in ProcessCMD -- 'd' found."));
    } else if (SameText(key, "vr")) {
        ShowRegion(value);
    } else if (SameText(key, "cs")) {
        qint64 scheme = 0;
        if (IntegerIn(value, 0, lastColorScheme, scheme)) atlasValues.colorScheme = int(scheme);
    }
}

}  // namespace

void ProcessCMD(QByteArrayView target) {
    // The body is taken after the first '?' and then after the first ':' that follows it.
    const QByteArrayView body = AfterFirst(AfterFirst(target, '?'), ':');
    const QByteArrayList fields = body.toByteArray().split('&');
    // QByteArray::split always yields at least one field, so fields[0] exists even for an empty
    // body; the date code is in tenths: "19305" gives 1930.5.
    view.curDate = ParseDecimal(fields[0]) / 10;
    for (qsizetype i = 1; i < fields.size(); ++i)
        ApplyField(fields[i]);
    // One refresh after all fields, so the date and scheme changes are drawn together.
    RefreshMapForDate();
}
