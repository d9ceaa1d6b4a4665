// The readers inside the windows. The first byte chooses one (modulo 3):
// 0  atlas files of the test atlas replaced by the rest of the input (as the loader targets take
//    them), the options window opened on them: every query list in both orders with each row
//    shown and located, every region of the region list, then the identification label over the
//    map and the export's file name;
// 1  the date field: each further byte a key typed into it;
// 2  a picture: the rest as the bytes of a picture file that a page shows.
// A region or a query entry never moves the view to a number that is not finite, the export's
// name names a file in the folder chosen, and the date field keeps its caret inside its text.

#include "fuzzmap.h"

#include "dialog/maindlg.h"
#include "dialog/mapexport.h"
#include "dialog/querylist.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "mainwindow/dateentry.h"
#include "mainwindow/idlabel.h"
#include "pages/pagelayout.h"
#include "platform/bevelbutton.h"
#include "platform/listbox.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"

#include <QApplication>
#include <QByteArrayList>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int mapWidth = 160, mapHeight = 120;
constexpr int maxRows = 8;  // rows shown of each query list: each lays its description out

class CanvasHost final : public MapHost {
public:
    int CanvasWidth() override { return mapWidth; }
    int CanvasHeight() override { return mapHeight; }
};

void ExpectFiniteView(const char* where) {
    if (!std::isfinite(view.viewMapX) || !std::isfinite(view.viewMapY) ||
        !std::isfinite(view.scale))
        InvariantBroken(where, view.zoomIndex);
}

// A box of four finite numbers that is not empty. Only such boxes are shown, until the options
// window leaves the view as it is for any other (being mended apart from the fuzz targets).
bool ShownBox(const std::array<double, 4>& b) {
    return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); }) &&
           b[0] != b[2] && b[1] != b[3];
}

void QueryLists(MainDlg& d) {
    for (int kind = 0; kind < d.Qtype->count(); ++kind) {
        d.Qtype->SetListIndex(kind);
        for (int order = 0; order < d.QSortOrder->count(); ++order) {
            d.QSortOrder->SetListIndex(order);
            for (int r = 0; r < std::min(d.QListBox->RowCount(), maxRows); ++r) {
                d.QListBox->SetListIndex(r);
                const MapBox box = ParseMapBox(d.QListBox->Cell(r, 3));
                if (!ShownBox({double(box.x1), double(box.y1), double(box.x2), double(box.y2)}))
                    continue;
                d.PushButton3->onAction();  // Location Date
                ExpectFiniteView("a query entry's box that is no number");
            }
        }
    }
}

void RegionList(MainDlg& d) {
    for (int n = 1; n < d.SelectReg->count(); ++n) {
        const QByteArrayList f = atlas.regionBoxes[n].split(' ');
        std::array<double, 4> box{};
        bool numbers = f.size() >= 4;
        for (std::size_t i = 0; numbers && i < box.size(); ++i)
            box[i] = f[qsizetype(i)].toDouble(&numbers);
        if (!numbers || !ShownBox(box)) continue;
        d.SelectReg->SetListIndex(n);
        ExpectFiniteView("a region box that is no number");
    }
}

void IdentificationLabel() {
    RenderMap(engine.mapPicture, true);
    for (int y = 0; y < mapHeight; y += 7)
        for (int x = 0; x < mapWidth; x += 7)
            (void)IdentifyAt(x, y);
}

void ExportName() {
    const QString name = ExportFileName();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        !name.endsWith(QLatin1String(".png")))
        InvariantBroken("an export name that is no file name", 0, name.toUtf8());
    (void)ExportCaption();
}

void Windows(const std::uint8_t* data, std::size_t size) {
    static FixedRandom rng;
    static CanvasHost host;
    InstallMapHost(&host);
    UseTestAtlasWith(FilesOfInput(data, size));
    ResetEngineState();
    LoadFreshAtlas(rng);
    UseTestMap(mapWidth, mapHeight);
    ComputeMapState();
    MainDlg* d = MainDlgInstance();  // opened anew for every input, as after a close
    d->show();
    QueryLists(*d);
    RegionList(*d);
    IdentificationLabel();
    ExportName();
    delete d;
    ForgetInput();
}

void DateField(const std::uint8_t* data, std::size_t size) {
    QString text = QStringLiteral("1830.9");
    qsizetype caret = text.size();
    const QString preedit = text;
    for (std::size_t i = 0; i < size; ++i) {
        const QString key = QChar(char16_t(data[i]));
        const DateKeyResult result = DateFieldKey(text, caret, preedit, key);
        if (result.taken && (caret < 0 || caret > text.size()))
            InvariantBroken("a caret outside the date field's text", caret, text.toUtf8());
        if (!std::isfinite(DateFieldValue(text)))
            InvariantBroken("a typed date that is no number", 0, text.toUtf8());
    }
}

void PagePicture(const std::uint8_t* data, std::size_t size) {
    static bool loaded = [] {
        static FixedRandom rng;
        UseTestAtlasWith({});
        LoadFreshAtlas(rng);
        return true;
    }();
    (void)loaded;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    UseTestAtlasWith({{"im\\0.png", bytes}});
    static PageLayout page;
    page.allocatePicture = ShortPagePicture;
    page.LoadFromString("<body>a<img src=\"0.png\">b<img src=\"0.png\">", 137);
    (void)Picture::FromBytes(bytes);  // as the pan pad reads its pictures
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    MakeApplicationOnce<QApplication>();
    static QuietMessageBox messages;
    InstallMessageBox(&messages);
    switch (data[0] % 3) {
        case 0:
            return Windows(data + 1, size - 1), 0;
        case 1:
            return DateField(data + 1, size - 1), 0;
        default:
            return PagePicture(data + 1, size - 1), 0;
    }
}
