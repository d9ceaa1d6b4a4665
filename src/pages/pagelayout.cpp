/*
 * Lays one page of markup out, in a single pass, into one tall page picture. FillBfr resets the
 * pen, fonts, margins and counts, then cuts the page into text runs and tags. DisplayText draws
 * the runs word by word with wrapping. ProcessTag and ProcessAttributeTag change style and
 * position and record hot spots and anchors. Word widths are cached per text style during the pass
 * and dropped at its end. Afterwards HotspotAt reads the hot spots for clicks, and Paint, through
 * BandTop, copies the band at ybase.
 */
#include "pages/pagelayout.h"

#include "data/filemessages.h"
#include "data/filestore.h"
#include "data/textfields.h"
#include "pages/sametext.h"
#include "platform/messagebox.h"
#include "platform/picture.h"

#include <QtGlobal>

#include <string_view>
#include <utility>

namespace {

// The same margin on both sides, in pixels: at width 400 the text runs from 6 to 394.
constexpr qint64 pageMargin = 6;
constexpr Color pageTextColor = 0x202020;
constexpr Color pageLinkColor = 0x4040C0;
constexpr Color redTextColor = 0xFF0000;
// Points taken off by "sup" and given back by "/sup".
constexpr qint64 supShrink = 4;
constexpr qint64 bigStep = 3;
const QString pageFont = QStringLiteral("Verdana");

// Int of the layout rules: a real cut toward zero.
qint64 Int(double v) {
    // A cut toward zero: 43.92 gives 43, and -2.5 gives -2, not -3.
    return qint64(v);
}

// The tag's value from byte `from` (counted from 0) on, without its quotes.
QByteArray AttributeValue(const QByteArray& tag, qsizetype from) {
    // All of the tag after byte from is kept, and every quote in it is removed, not only the outer
    // ones: with from 7, a href="map.htm" gives map.htm.
    QByteArray value = tag.mid(from);
    value.replace('"', QByteArray()).replace('\'', QByteArray());
    return value;
}

}  // namespace

PageLayout::PageLayout() = default;
PageLayout::~PageLayout() = default;

double PageLayout::TH() const {
    return bfr->TextHeight();
}

double PageLayout::TA() const {
    return bfr->TextAscent();
}

double PageLayout::Width(const QByteArray& text) const {
    const TextStyle& style = bfr->Style();
    MeasuredWord word{text, style.size, style.bold, style.italic, style.underline};
    // A hit needs the same text, size, bold, italic and underline, so a word measured in bold is
    // measured again in plain text.
    if (const auto known = widths.constFind(word); known != widths.cend()) return known.value();
    const double width = bfr->TextWidth(QString::fromUtf8(text));
    widths.insert(std::move(word), width);
    return width;
}

void PageLayout::ChangeTextSize(qint64 delta) {
    // With fontsize 3, "small" and then "sup" leave textSize at -4, and the picture draws at 1.
    // "/sup" and "/small" then bring the count back to 3.
    textSize += delta;
    // The page keeps its own count, so that "/sup" and "/small" undo what they undid before.
    bfr->SetTextSize(double(qMax<qint64>(textSize, 1)));
}

void PageLayout::LoadFromString(QByteArrayView source, int width) {
    // Kept, so that a later FillBfr at another width lays out the same page again.
    HTMLstring = source.toByteArray();
    FillBfr(width);
    // Once a load: a layout again at another width tells nothing.
    if (unshownPictures > 0)
        ShowMessage(FileMessage(FileMessageEntry::unshownPictures).arg(unshownPictures));
}

void PageLayout::FillBfr(int width) {
    // A page picture of the same size is filled again rather than made anew: fresh memory of
    // that size costs far more than filling it.
    if (bfr && bfr->Width() == qMax(width, 1) && bfr->Height() == pageRows) {
        bfr->SetForeColor(blankColor);
        bfr->FillRect(0, 0, bfr->Width(), bfr->Height());
    } else {
        // The picture may come out shorter or narrower than asked. The margins and the drawing
        // bounds below read bfr->Width() and bfr->Height(), not width and pageRows.
        bfr = MakePagePicture(width, pageRows, blankColor, allocatePicture);
    }
    bfr->SetBold(false);
    bfr->SetItalic(false);
    bfr->SetUnderline(false);
    bfr->SetTextFont(pageFont);
    // textSize starts from the page's base size; ChangeTextSize(0) only passes that size on to the
    // picture, at least 1.
    textSize = fontsize;
    ChangeTextSize(0);
    leftmargin = pageMargin;
    rightmargin = bfr->Width() - pageMargin;
    normalcolor = pageTextColor;
    linkcolor = pageLinkColor;
    xtext = leftmargin;
    ytext = 0;
    textColor = normalcolor;
    // Only the counts are reset. Table entries beyond Nanchors and Nlinks keep old values, but the
    // lookups stop at the counts.
    Nanchors = 0;
    Nlinks = 0;
    openlink = false;
    spotOpen = false;
    unshownPictures = 0;

    const QuietFileErrors quiet;  // a page of many missing pictures is one message, not many
    // One painter draws every word of the layout; what draws otherwise ends it first.
    bfr->BeginTextRun();
    const QByteArray& s = HTMLstring;
    qsizetype p = 0;
    // For "ab<b>cd", the run "ab" is shown, the tag "b" is applied, then "cd" is shown. A ">" with
    // no "<" before it is plain text.
    while (p < s.size()) {
        const qsizetype open = s.indexOf('<', p);
        const qsizetype runEnd = open < 0 ? s.size() : open;
        if (runEnd > p) DisplayText(QByteArrayView(s).sliced(p, runEnd - p));
        if (open < 0) break;
        const qsizetype close = s.indexOf('>', open + 1);
        if (close < 0) break;  // a "<" that is never closed ends the page
        ProcessTag(s.mid(open + 1, close - open - 1));
        p = close + 1;
    }
    bfr->EndTextRun();
    widths.clear();
    if (spotOpen) EndHotspot();  // a link left open at the end still gets its far edges

    ybase = 0;
    // A copy, because MoveToAnchor clears golinkanchor while it reads its name. An anchor that is
    // not found stays pending for the next layout.
    if (!golinkanchor.isEmpty()) MoveToAnchor(QByteArray(golinkanchor));
}

void PageLayout::DisplayText(QByteArrayView run) {
    ForEachPiece(run, [this](QByteArrayView part) {
        QByteArray piece = part.toByteArray();
        // Each non-empty piece is measured and drawn with one trailing blank, which makes the gap
        // before the next piece.
        if (!piece.isEmpty()) piece += ' ';
        const qint64 w = Int(Width(piece));
        // With margins 6 and 394, a piece of width 20 at xtext 380 reaches 400 and starts the next
        // line at 6. A piece wider than a whole line is still drawn there, past the margin.
        if (xtext + w > rightmargin) {
            // A link that wraps gets one hot spot per line, each with the same target.
            const bool continueSpot = spotOpen;
            if (spotOpen) EndHotspot();
            xtext = leftmargin;
            // The next baseline lies 1.2 ascents lower: ascent 10 at ytext 30 gives 42.
            ytext = Int(1.2 * TA() + ytext);
            if (continueSpot) BeginHotspot(xtext, Int(ytext - TH() + 3));
        }
        // Below the page picture nothing shows; ytext goes on counting.
        if (!piece.isEmpty() && ytext - TH() < bfr->Height()) {
            bfr->SetForeColor(textColor);
            bfr->DrawText(QString::fromUtf8(piece), double(xtext), double(ytext));
        }
        // The pen moves on even when nothing is drawn, so the wrap test and the hot-spot edges
        // stay in step below the picture.
        xtext += w;
        return true;
    });
}

void PageLayout::BeginHotspot(qint64 x, qint64 top) {
    // Read before the limit test: a hot spot that continues a wrapped link takes the target of the
    // previous entry. A new link's target is set afterwards by its caller.
    const QByteArray target = Nlinks > 0 ? Linkaction[Nlinks] : QByteArray();
    if (Nlinks >= maxHotspots) return;  // the link shows but cannot be clicked
    ++Nlinks;
    Hotspotx1[Nlinks] = Hotspotx2[Nlinks] = x;
    Hotspoty1[Nlinks] = Hotspoty2[Nlinks] = top;
    Linkaction[Nlinks] = target;
    spotOpen = true;
}

void PageLayout::EndHotspot() {
    // The bottom edge lies 3 rows below the baseline, matching the top, which its callers place 3
    // rows below the line's top.
    Hotspotx2[Nlinks] = xtext;
    Hotspoty2[Nlinks] = ytext + 3;
    spotOpen = false;
}

void PageLayout::AddAnchor(qint64 y, QByteArray name) {
    // Anchors past maxAnchors are dropped, and MoveToAnchor cannot find them.
    if (Nanchors >= maxAnchors) return;
    ++Nanchors;
    AnchorY[Nanchors] = y;
    AnchorName[Nanchors] = std::move(name);
}

void PageLayout::ProcessTag(QByteArray tag) {
    // Lower-casing goes through QString, so tag names match in any case. Link targets and anchor
    // names come out lower-case too.
    tag = QString::fromUtf8(tag).toLower().toUtf8();
    // Any blank sends the tag to attribute handling only, so "p " does nothing.
    if (tag.contains(' ')) {
        ProcessAttributeTag(tag);
        return;
    }
    using Effect = void (*)(PageLayout&);
    // Only exact names act; a tag not in the table, such as "/p", changes nothing.
    static constexpr std::pair<std::string_view, Effect> effects[] = {
        {"body",
         [](PageLayout& p) {
             // The fill covers the whole picture, so anything drawn before "body" is painted over.
             p.bfr->EndTextRun();
             p.bfr->SetForeColor(bodyColor);
             p.bfr->FillRect(0, 0, p.bfr->Width(), p.bfr->Height());
             p.bfr->BeginTextRun();
             p.textColor = p.normalcolor;
         }},
        {"hr",
         [](PageLayout& p) {
             p.ytext = Int(p.TH() + p.ytext);
             if (p.ytext >= 0 && p.ytext < p.bfr->Height()) {
                 p.bfr->SetForeColor(p.textColor);
                 p.bfr->DrawLine(int(p.rightmargin), int(p.ytext), int(p.leftmargin), int(p.ytext));
             }
             p.xtext = p.leftmargin;
             p.ytext = Int(1.5 * p.TH() + p.ytext);
         }},
        {"p",
         [](PageLayout& p) {
             // A paragraph moves the pen down two text heights, a "br" one.
             p.xtext = p.leftmargin;
             p.ytext = Int(2 * p.TH() + p.ytext);
         }},
        {"br",
         [](PageLayout& p) {
             p.xtext = p.leftmargin;
             p.ytext = Int(p.TH() + p.ytext);
         }},
        {"/a",
         [](PageLayout& p) {
             // A stray "/a", with no link open, leaves the style alone.
             if (!p.openlink) return;
             p.bfr->SetUnderline(false);
             p.textColor = p.normalcolor;
             if (p.spotOpen) p.EndHotspot();
             p.openlink = false;
         }},
        {"b", [](PageLayout& p) { p.bfr->SetBold(true); }},
        {"/b", [](PageLayout& p) { p.bfr->SetBold(false); }},
        {"i", [](PageLayout& p) { p.bfr->SetItalic(true); }},
        {"/i", [](PageLayout& p) { p.bfr->SetItalic(false); }},
        {"u", [](PageLayout& p) { p.bfr->SetUnderline(true); }},
        {"/u", [](PageLayout& p) { p.bfr->SetUnderline(false); }},
        {"sup",
         [](PageLayout& p) {
             // The blank after the previous word is taken back so the superscript touches it. The
             // pen rises a third of the full-size height, 5 rows for height 15, before the size
             // drops.
             const double th = p.TH();
             p.xtext = Int(p.xtext - p.Width(" "));
             p.ytext = p.ytext - Int(th) / 3;
             p.ChangeTextSize(-supShrink);
         }},
        {"/sup",
         [](PageLayout& p) {
             p.ChangeTextSize(supShrink);
             // Lowers by a third of the restored height, the same amount as the rise when the size
             // comes back unchanged.
             p.ytext = p.ytext + Int(p.TH()) / 3;
         }},
        {"sx", [](PageLayout& p) { p.textColor = redTextColor; }},
        {"/sx", [](PageLayout& p) { p.textColor = p.normalcolor; }},
        {"big", [](PageLayout& p) { p.ChangeTextSize(bigStep); }},
        {"/small", [](PageLayout& p) { p.ChangeTextSize(bigStep); }},
        {"/big", [](PageLayout& p) { p.ChangeTextSize(-bigStep); }},
        {"small", [](PageLayout& p) { p.ChangeTextSize(-bigStep); }},
    };
    // "big" and "/small" both add bigStep, while "/big" and "small" take it off, so "small" closed
    // by "/small" returns to the size before.
    const std::string_view name(tag.constData(), std::size_t(tag.size()));
    for (const auto& [tagName, apply] : effects) {
        if (tagName == name) {
            apply(*this);
            return;
        }
    }
}

void PageLayout::ProcessAttributeTag(const QByteArray& tag) {
    // The checks do not exclude each other: one tag holding both "a href" and "a name" opens a
    // link and also adds an anchor.
    if (tag.contains("img src")) {
        if (const std::shared_ptr<Picture> picture = LoadEmbeddedPicture(AttributeValue(tag, 8))) {
            // A picture that loads is centred, with 4 rows above it and 24 below: a 100-row
            // picture at ytext 50 is drawn from row 54 and leaves ytext at 178.
            ytext += 4;
            bfr->EndTextRun();
            bfr->DrawPicture(*picture, (bfr->Width() - picture->Width()) / 2, int(ytext));
            bfr->BeginTextRun();
            xtext = leftmargin;
            ytext += 24 + picture->Height();
        } else {
            // Only counted here; LoadFromString reports the count once.
            ++unshownPictures;
        }
    }
    if (tag.contains("a href")) {
        textColor = linkcolor;
        bfr->SetUnderline(true);
        // Opening a link closes any hot spot still open.
        if (spotOpen) EndHotspot();
        BeginHotspot(xtext, Int(ytext - TH() + 3));
        // Set only when a hot spot could be opened. Past maxHotspots the text is coloured and
        // underlined, and the previous entry's target is left alone.
        if (spotOpen) Linkaction[Nlinks] = AttributeValue(tag, 7);
        openlink = true;
    }
    // The five bytes after the tag's first colon name an anchor one text height above the
    // baseline.
    if (tag.contains("qz:")) AddAnchor(Int(ytext - TH()), tag.mid(tag.indexOf(':') + 1, 5));
    if (tag.contains("a name")) AddAnchor(ytext, AttributeValue(tag, 7));
}

bool PageLayout::MoveToAnchor(QByteArrayView name) {
    // Indexes run from 1; the first match wins, so a repeated name scrolls to its first place.
    for (qint64 n = 1; n <= Nanchors; ++n) {
        if (SameText(AnchorName[n], name)) {
            // The page scrolls so that row 3 below the anchor is at the top: an anchor at 120 sets
            // ybase to 123.
            ybase = AnchorY[n] + 3;
            golinkanchor.clear();
            return true;
        }
    }
    return false;
}

qint64 PageLayout::HotspotAt(int x, int y) const {
    // A viewer row becomes a page row. The edges are excluded, so a hot spot from x 6 to 60 takes
    // x 7 to 59.
    const qint64 py = qint64(y) + ybase;
    for (qint64 i = 1; i <= Nlinks; ++i) {
        if (Hotspotx1[i] < x && x < Hotspotx2[i] && Hotspoty1[i] < py && py < Hotspoty2[i])
            return i;
    }
    return 0;
}

// With a 500-row viewer and a 16300-row picture, ybase 20000 gives 16300 and ybase -900 gives
// -500.
int PageLayout::BandTop(int height) const {
    // Kept within the picture's rows, so that the offset always fits the drawing call.
    return int(qBound(-qint64(height), ybase, qint64(bfr->Height())));
}
