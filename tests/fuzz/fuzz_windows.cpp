// The readers inside the windows. The first byte chooses one (modulo 3):
// 0  atlas files of the test atlas replaced by the rest of the input (as the loader targets take
//    them), the options window opened on them: every query list in both orders with each row
//    shown and located, every region of the region list and by a link command, then the
//    identification label over the map and the export's file name;
// 1  the date field: each further byte a key typed into it;
// 2  a picture: the rest as the bytes of a picture file that a page shows.
// A region or a query entry never moves the view to a number that is not finite, whatever its
// box holds; the export's name names a file in the folder chosen, and the date field keeps its
// caret inside its text.

#include "fuzzmap.h"

#include "dialog/maindlg.h"
#include "dialog/mapexport.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/parsedgeometry.h"
#include "mainwindow/dateentry.h"
#include "mainwindow/idlabel.h"
#include "pages/htmlvu.h"
#include "pages/linkcommand.h"
#include "pages/pagelayout.h"
#include "platform/bevelbutton.h"
#include "platform/listbox.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"

#include <QApplication>

#include <algorithm>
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

void QueryLists(MainDlg& d) {
    for (int kind = 0; kind < d.Qtype->count(); ++kind) {
        d.Qtype->SetListIndex(kind);
        for (int order = 0; order < d.QSortOrder->count(); ++order) {
            d.QSortOrder->SetListIndex(order);
            for (int r = 0; r < std::min(d.QListBox->RowCount(), maxRows); ++r) {
                d.QListBox->SetListIndex(r);
                d.PushButton3->onAction();  // Location Date
                ExpectFiniteView("a query entry's box that is no number");
            }
        }
    }
}

// Every region, chosen in the region list and by a link command as a page's link shows it.
void RegionList(MainDlg& d) {
    static CheckingPagesHost pages;
    InstallPagesHost(&pages);
    for (int n = 1; n < d.SelectReg->count(); ++n) {
        d.SelectReg->SetListIndex(n);
        ExpectFiniteView("a region box that is no number");
        ProcessCMD("qz:?x:15500&vr=" + QByteArray::number(n));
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

// The options window opened anew on the atlas loaded, as after a close: one opened again on
// another atlas keeps the state of the first, which the program never shows. Its descriptions go
// on short page pictures from its opening on: a whole page picture, mapped and filled anew for
// every input, cost more than all the rest.
MainDlg* OpenedDialog() {
    newPageLayoutPictures = ShortPagePicture;
    MainDlg* d = MainDlgInstance();
    d->show();
    return d;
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
    MainDlg* d = OpenedDialog();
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
