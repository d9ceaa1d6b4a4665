/*
 * Tests the main dialog that MainDlgInstance builds from the program state. It checks captions
 * taken from the message table, the list of people, places or events with its sorting and
 * selection, and the region popup and overview picture that move the shared view. It also checks
 * rebuilding for a colour scheme or language, and exporting the map through a test PictureOutput.
 * MainDlgTest writes an English settings file before OpenProgram, so captions are compared with
 * atlas.uiText by entry number. Tests act on the widgets and then read the global view, display,
 * atlas and atlasValues.
 */
#include "dialog/maindlg.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/viewstate.h"
#include "dialog/maplocation.h"
#include "engine/enginestate.h"
#include "mainwindow/mainwindow.h"
#include "pages/htmlvu.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/color.h"
#include "platform/listbox.h"
#include "platform/mapoutput.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"
#include "platform/radiobutton.h"
#include "platform/scrollbar.h"
#include "platform/textlabel.h"
#include "support/programstate.h"
#include "support/recordingmessagebox.h"
#include "support/rgbtext.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class MainDlgTest : public ProgramTest {
protected:
    // The program in English, with the dialog shown unless asked otherwise.
    MainDlg* Open(bool show = true) {
        // The settings must be written before OpenProgram reads them; "lang = en" makes the
        // English tables load.
        QFile settings(SettingsPath());
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("lang = en\r\n");
        settings.close();
        OpenProgram();
        if (show) ExistingMainDlg()->show();
        return ExistingMainDlg();
    }
    // A dialog made afresh, as after the user closed it.
    MainDlg* Rebuild() {
        // Deleting the dialog makes MainDlgInstance build a new one, so construction runs again
        // with the current scheme and language.
        delete ExistingMainDlg();
        return MainDlgInstance();
    }
    static QStringList Column(const ListBox* list, int column) {
        QStringList cells;
        for (int r = 0; r < list->RowCount(); ++r)
            cells.append(list->Cell(r, column));
        return cells;
    }
    static QString Ui(int entry) { return QString::fromUtf8(atlas.uiText[entry]); }
};

TEST_F(MainDlgTest, OpensHiddenWithCaptionsSwitchesAndTheWhenList) {
    // The dialog opens on list kind 2 sorted by order 1, with the first row already selected. That
    // row fills PriDates and the entry box edges vqx1 and vqy2.
    MainDlg* d = Open(false);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->CheckBox1->text(), Ui(25));
    EXPECT_EQ(d->PushButton3->text(), Ui(11));
    EXPECT_EQ(d->res3->text(), Ui(23));
    EXPECT_EQ(d->StaticText6->text(), Ui(12));
    ASSERT_EQ(d->Qtype->count(), 3);
    EXPECT_EQ(d->Qtype->itemText(0), Ui(3));
    ASSERT_EQ(d->SelectCS->count(), 4);
    EXPECT_EQ(d->SelectCS->itemText(3), Ui(45));
    EXPECT_EQ(d->SelectReg->count(), 4);
    EXPECT_EQ(d->SelectReg->ListIndex(), 0);
    EXPECT_EQ(d->resolution, 0) << "res1 shows selected, but no handler ran";
    EXPECT_TRUE(d->res1->Value());
    for (CheckBox* c : {d->CheckBox3, d->CheckBox4, d->CheckBox5, d->CheckBox6})
        EXPECT_TRUE(c->Value());
    EXPECT_FALSE(d->CheckBox1->Value());
    EXPECT_TRUE(d->CheckBox5->isEnabled());
    EXPECT_EQ(d->CheckBox1->font().pixelSize(), 12);

    EXPECT_EQ(d->Qtype->ListIndex(), 2);
    EXPECT_EQ(d->QSortOrder->ListIndex(), 1);
    EXPECT_EQ(Column(d->QListBox, 0),
              (QStringList{"Northcape secedes", "Annexation of Midland", "Midland restored"}));
    EXPECT_EQ(d->QListBox->ListIndex(), 0);
    EXPECT_EQ(d->PriDates->text(), "1520");
    EXPECT_EQ(d->vqx1, 3000);
    EXPECT_EQ(d->vqy2, 1500);
    EXPECT_EQ(d->QHTML->page.fontsize, 14);
}

TEST_F(MainDlgTest, SortsByColumnAndArrowAndSelectsTheFirstRow) {
    MainDlg* d = Open();
    // Kind 0 sorted by order 0 gives people in name order. Clicking the arrow turns the sort
    // descending, keeps the first row selected, and shows its two dates as "1505 - 1512".
    d->Qtype->SetListIndex(0);
    EXPECT_EQ(Column(d->QListBox, 0), (QStringList{"Aldo the Bold", "Brother Tam"}));
    d->QSortOrder->SetListIndex(0);
    QTest::mouseClick(d->PopupArrow1, Qt::LeftButton);
    EXPECT_TRUE(d->SortDescending());
    EXPECT_EQ(d->ArrowFacing(), 2);
    EXPECT_EQ(Column(d->QListBox, 0), (QStringList{"Brother Tam", "Aldo the Bold"}));
    EXPECT_EQ(d->QListBox->ListIndex(), 0);
    EXPECT_EQ(d->PriDates->text(), "1505 - 1512");
    d->Qtype->SetListIndex(1);
    EXPECT_EQ(Column(d->QListBox, 0).first(), "Westria") << "the direction stays with a new kind";
    // A second click turns the sort ascending again; in this order the leading ':' puts
    // ":Northcape" first.
    QTest::mouseClick(d->PopupArrow1, Qt::LeftButton);
    EXPECT_EQ(d->ArrowFacing(), 3);
    EXPECT_EQ(Column(d->QListBox, 0).first(), ":Northcape") << "punctuation before letters";
}

TEST_F(MainDlgTest, StartCodesSortAsText) {
    ListBox list;
    for (const char* start : {"20029", "9950", "10001", "3000"})
        list.AddRow({start, start});
    EXPECT_EQ(list.ListIndex(), -1) << "adding rows selects nothing";
    list.SetListIndex(0);
    // Start codes compare as text, so "3000" sorts after "20029". The selected "20029" moves from
    // row 0 to row 1 together with its row.
    list.SortRows(1, false);
    EXPECT_EQ(Column(&list, 1), (QStringList{"10001", "20029", "3000", "9950"}));
    EXPECT_EQ(list.ListIndex(), 1) << "the selection stays with its row";
    list.SortRows(-1, false);
    EXPECT_EQ(Column(&list, 1).first(), "10001") << "no sort column: the order stays";
    int changes = 0;
    list.onChange = [&] { ++changes; };
    // Removing the rows ends the selection, and onChange fires once.
    list.DeleteAllRows();
    EXPECT_EQ(changes, 1) << "the selection ended";
}

TEST_F(MainDlgTest, NamesSortByTheirLettersWhateverTheirAccents) {
    ListBox list;
    for (const char* name :
         {"Zagreb", "Łódź", "İzmir", "Lyon", "Évora", "Ålborg", "Ypres", "Ioannina", "de Ruyter"})
        list.AddRow({QString::fromUtf8(name)});
    // Accents and case are ignored: Å sorts as A, É as E and Ł as L. "de Ruyter" falls between
    // Ålborg and Évora, and İzmir comes after Ioannina because the letters that follow decide.
    list.SortRows(0, false);
    const QStringList ascending{"Ålborg", "de Ruyter", "Évora", "Ioannina", "İzmir",
                                "Łódź",   "Lyon",      "Ypres", "Zagreb"};
    EXPECT_EQ(Column(&list, 0), ascending);
    list.SortRows(0, true);
    EXPECT_EQ(Column(&list, 0).first(), "Zagreb");
    EXPECT_EQ(Column(&list, 0).last(), "Ålborg");
}

// Qt would let Control with a click or the space bar clear the selected row, while its entry
// stays the one that Location and Location Date act on.
TEST_F(MainDlgTest, TheSelectedRowCannotBeCleared) {
    MainDlg* d = Open();
    ListBox* list = d->QListBox;
    ASSERT_EQ(list->ListIndex(), 0);
    QWidget* rows = list->viewport();
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, first);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_TRUE(list->item(0)->isSelected()) << "Control and a click";
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(list->item(0)->isSelected()) << "Control and the space bar";
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(5, rows->height() - 3));
    EXPECT_TRUE(list->item(0)->isSelected()) << "a click below the rows";
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(list->ListIndex(), 1) << "another row is still chosen";
    EXPECT_TRUE(list->item(1)->isSelected());
}

// A long description scrolls by lines: a few a notch of the wheel over the text or its bar.
TEST_F(MainDlgTest, TheDescriptionPaneScrollsByLinesUnderTheWheel) {
    MainDlg* d = Open();
    // Sixty paragraphs make the text much longer than the pane, so the bar has room for more than
    // ten lines.
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "<p>line " + QByteArray::number(i);
    d->QListBox->AddRow({"Long", "15000", "15100", "0 0 10 10", QString::fromUtf8(text)});
    d->QListBox->SetListIndex(d->QListBox->RowCount() - 1);
    const int line = d->QScroll->singleStep();
    EXPECT_EQ(line, d->QHTML->page.LineStep());
    ASSERT_GT(d->QScroll->maximum(), 10 * line);
    // One notch (delta −120) should move by QApplication::wheelScrollLines() lines, both over the
    // text and over its bar. page.ybase must follow the bar.
    const int notch = QApplication::wheelScrollLines() * line;
    for (QWidget* over : {static_cast<QWidget*>(d->QHTML), static_cast<QWidget*>(d->QScroll)}) {
        const int before = d->QScroll->Value();
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent turn(at, over->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &turn);
        EXPECT_EQ(d->QScroll->Value(), before + notch);
        EXPECT_EQ(d->QHTML->page.ybase, before + notch);
    }
}

TEST_F(MainDlgTest, EmptiedListDropsTheEntryBox) {
    MainDlg* d = Open();
    // With no rows there is no entry box: vqx2 is set to -1 as the marker, and the other edges
    // keep their old values.
    d->QListBox->DeleteAllRows();
    EXPECT_EQ(d->vqx2, -1);
    EXPECT_EQ(d->vqx1, 3000) << "the other edges keep their values";
}

TEST_F(MainDlgTest, RebuiltDialogKeepsTheSchemeOfItsRow) {
    Open();
    // A rebuilt dialog maps the scheme through its popup row and back, so 3 becomes 4 and 1
    // becomes 2. Scheme 4 then selects the pale palette and the gray sea.
    const struct { int before, after; } cases[] = {{4, 4}, {3, 4}, {1, 2}, {5, 5}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        atlasValues.colorScheme = c.before;
        Rebuild();
        EXPECT_EQ(atlasValues.colorScheme, c.after);
    }
    EXPECT_EQ(Rgb(atlas.palette[2]), Rgb(atlas.paletteRGB[2]));
    atlasValues.colorScheme = 4;
    Rebuild();
    EXPECT_EQ(Rgb(atlas.palette[2]), Rgb(atlas.palettePale[2]));
    EXPECT_EQ(Rgb(atlasValues.seaColor), Rgb(atlasValues.seaColorGray));
}

TEST_F(MainDlgTest, GreekGivesTheSmallerFont) {
    Open();
    // Greek gives an 11-pixel font instead of 12, and the dates label is bold.
    atlasValues.language = "el";
    MainDlg* d = Rebuild();
    EXPECT_EQ(d->CheckBox1->font().pixelSize(), 11);
    EXPECT_EQ(d->SelectCS->font().pixelSize(), 11);
    EXPECT_EQ(d->PriDates->font().pixelSize(), 11);
    EXPECT_TRUE(d->PriDates->font().bold());
}

TEST_F(MainDlgTest, CitiesSwitchEnablesCityNames) {
    MainDlg* d = Open();
    // Turning cities off disables the city-names switch but keeps its value, so names return when
    // cities come back.
    d->CheckBox4->SetValue(false);
    EXPECT_FALSE(display.showCities);
    EXPECT_FALSE(d->CheckBox5->isEnabled());
    EXPECT_TRUE(d->CheckBox5->Value());
    d->CheckBox4->SetValue(true);
    EXPECT_TRUE(d->CheckBox5->isEnabled());
    EXPECT_TRUE(display.showCityNames);
}

TEST_F(MainDlgTest, ARegionEntryThatIsNoBoxLeavesTheView) {
    MainDlg* d = Open();
    view.viewMapX = 1234, view.viewMapY = 567;
    const qint64 zoomIndex = view.zoomIndex;
    const double scale = view.scale;
    // A NaN box, a huge one, text, or a box with zero width leaves the view and zoom as they were,
    // and the popup goes back to row 0.
    for (const char* box : {"nan nan nan nan", "1e308 0 1e308 10", "Midland", "0 0 0 10"}) {
        atlas.regionBoxes[2] = box;
        d->SelectReg->SetListIndex(2);
        EXPECT_EQ(view.viewMapX, 1234) << box;
        EXPECT_EQ(view.viewMapY, 567) << box;
        EXPECT_EQ(view.zoomIndex, zoomIndex) << box;
        EXPECT_EQ(view.scale, scale) << box;
        EXPECT_EQ(d->SelectReg->ListIndex(), 0) << box;
    }
}

TEST_F(MainDlgTest, RegionPopupAndOverviewDragShowTheirBoxes) {
    MainDlg* d = Open();
    // The view centres on the box: (1400 + 2600) / 2 = 2000 and (500 + 2500) / 2 = 1500. The scale
    // is always the zoomTable entry of the chosen index.
    d->SelectReg->SetListIndex(2);  // Midland 1400 500 2600 2500
    EXPECT_EQ(view.viewMapX, 2000);
    EXPECT_EQ(view.viewMapY, 1500);
    EXPECT_EQ(d->SelectReg->ListIndex(), 0);
    EXPECT_GE(view.zoomIndex, 7);
    EXPECT_EQ(view.scale, atlas.zoomTable[view.zoomIndex]);

    // A click on the overview centres on the map point under it at zoom index 7, ends any drag
    // (vdragx −1), and updates the visible-area box vmx1.
    QTest::mouseClick(d->VuReg, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(view.viewMapX, unvux(20));
    EXPECT_EQ(view.viewMapY, unvuy(30));
    EXPECT_EQ(view.zoomIndex, 7) << "a click shows a point at the finest entry";
    EXPECT_EQ(d->vdragx, -1);
    EXPECT_EQ(d->vmx1, qint64((20 - view.viewScreenX) / view.scale + view.viewMapX));

    d->SetLocation(0, 0, 4000, 3000, false);
    EXPECT_EQ(view.viewMapX, 2000) << "without redraw the view values change all the same";
}

Color PixelOf(const QImage& image, int x, int y) {
    return image.pixel(x, y) & colorMask;
}

TEST_F(MainDlgTest, OverviewDrawsTheEntryBoxUnderTheVisibleArea) {
    MainDlg* d = Open();
    // unvux and unvuy turn overview pixels into map coordinates, so the boxes land on known
    // pixels.
    d->vqx1 = unvux(40), d->vqy1 = unvuy(50), d->vqx2 = unvux(90), d->vqy2 = unvuy(80);
    d->vmx1 = unvux(70), d->vmy1 = unvuy(60), d->vmx2 = unvux(120), d->vmy2 = unvuy(100);
    QImage shown = d->VuReg->grab().toImage();
    // The entry box has a 0xFDFDFD edge with 0xB0B0B0 inside, and the visible area has a 0xFFF000
    // edge with 0xF0C000 inside. At (90, 60) the visible area's edge covers the entry box's
    // corner, so the visible area is drawn last.
    EXPECT_EQ(Rgb(PixelOf(shown, 40, 50)), Rgb(0xFDFDFD)) << "the entry's box";
    EXPECT_EQ(Rgb(PixelOf(shown, 41, 51)), Rgb(0xB0B0B0));
    EXPECT_EQ(Rgb(PixelOf(shown, 70, 60)), Rgb(0xFFF000)) << "the visible area";
    EXPECT_EQ(Rgb(PixelOf(shown, 71, 61)), Rgb(0xF0C000));
    EXPECT_EQ(Rgb(PixelOf(shown, 90, 60)), Rgb(0xFFF000)) << "the visible area lies over the box";

    d->vqx2 = -1;
    d->vmx1 = d->vmx2 = unvux(70);  // no width: the drag box's proportions are not a number
    d->vmy1 = d->vmy2 = unvuy(60);
    d->VuReg->grab();
    d->VuReg->onMouseDown(30, 30);
    d->VuReg->onMouseDrag(60, 40);
    shown = d->VuReg->grab().toImage();
    EXPECT_EQ(Rgb(PixelOf(shown, 30, 30)), Rgb(0xFFF000)) << "the drag box";
    EXPECT_EQ(Rgb(PixelOf(shown, 60, 31)), Rgb(0xFFF000)) << "2 pixels high";
    EXPECT_NE(Rgb(PixelOf(shown, 40, 50)), Rgb(0xFDFDFD)) << "no entry box without a row";
}

TEST_F(MainDlgTest, LocationDateMovesTheDateToTheMiddle) {
    MainDlg* d = Open();
    d->Qtype->SetListIndex(0);  // Aldo 14900-15400 after sorting by start
    ASSERT_EQ(d->QListBox->Cell(0, 0), "Aldo the Bold");
    QTest::mouseClick(d->PushButton3, Qt::LeftButton);
    // Aldo runs from 14900 to 15400. The middle, 15150, becomes curDate 1515.0, since a date code
    // is a year times ten.
    EXPECT_DOUBLE_EQ(view.curDate, 1515.0);
    EXPECT_EQ(view.viewMapX, 2000) << "Midland's box";
}

// Writes where the test says and prints into a PDF file; can cancel or fail.
class FileOutput final : public PictureOutput {
public:
    // Installs itself as the picture output while it lives and removes itself when destroyed, so
    // each test's exports go through it only within that test's scope.
    explicit FileOutput(QString folder) : folder(std::move(folder)) { InstallPictureOutput(this); }
    ~FileOutput() override { InstallPictureOutput(nullptr); }

    OutputResult Print(const std::function<std::shared_ptr<Picture>()>& make,
                       const std::function<double(double, double)>& fit) override {
        // cancel and fail are checked before anything is written, so no PDF is made in those
        // cases.
        if (cancel) return OutputResult::Cancelled;
        if (fail) return OutputResult::Failed;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + "/map.pdf");
        // Records the scale that the dialog's fit function chose for the printer page, so the test
        // can compare it.
        return PrintOnPrinter(printer, *make(), [&](double pw, double ph) {
            fitted = fit(pw, ph);
            return fitted;
        });
    }
    OutputResult CopyToClipboard(const Picture& picture) override {
        return fail ? OutputResult::Failed : PictureOutput::CopyToClipboard(picture);
    }
    OutputResult SaveAsPng(const Picture& picture, const QString& defaultName) override {
        // The offered name is recorded before the cancel check, so it can be checked even when a
        // save is cancelled.
        offered = defaultName;
        if (cancel) return OutputResult::Cancelled;
        // badPath aims into a folder that does not exist, which makes the write fail.
        return SavePngTo(picture, folder + "/" + (badPath ? "missing/x.png" : "map.png"));
    }

    QString folder;
    QString offered;
    double fitted = 0.0;
    bool cancel = false;
    bool fail = false;
    bool badPath = false;
};

struct ViewValues {
    // Scale and screen offsets of the view. Exports change them while drawing, and comparing
    // before with after checks that they are put back.
    double scale, x, y;
    bool operator==(const ViewValues&) const = default;
};
ViewValues CurrentView() {
    return {view.scale, view.viewScreenX, view.viewScreenY};
}

// The box round the dark pixels of rows from `top` down: the caption in the strip.
QRect InkBelow(const QImage& image, int top) {
    QRect ink;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST_F(MainDlgTest, ExportsFramedPicturesWithTheCaptionStrip) {
    MainDlg* d = Open();
    MainWindow* w = ExistingMainWindow();
    QTemporaryDir folder;
    FileOutput output(folder.path());
    RecordingMessageBox messages;
    const ViewValues before = CurrentView();
    const int cw = w->MapCanvas->width(), ch = w->MapCanvas->height();
    QRect captionAtOne;
    for (int resolution : {1, 2, 3}) {
        SCOPED_TRACE(resolution);
        // Resolutions 1, 2 and 3 export at factors 1, 2 and 4.
        const int k = resolution == 1 ? 1 : resolution == 2 ? 2 : 4;
        d->resolution = resolution;
        d->SaveMap(2);
        EXPECT_EQ(CurrentView(), before);
        const QImage png(folder.filePath("map.png"));
        ASSERT_EQ(png.size(), QSize(k * cw, k * ch));
        // The picture is the canvas times k: a black frame on all four sides above a white strip
        // 13k pixels high that holds the caption.
        const int W = png.width(), H = png.height(), strip = 13 * k;
        EXPECT_EQ(Rgb(png.pixel(0, H / 3) & 0xFFFFFF), Rgb(0x000000)) << "left frame";
        EXPECT_EQ(Rgb(png.pixel(W - 1, H / 3) & 0xFFFFFF), Rgb(0x000000)) << "right frame";
        EXPECT_EQ(Rgb(png.pixel(W / 3, 0) & 0xFFFFFF), Rgb(0x000000)) << "top frame";
        EXPECT_EQ(Rgb(png.pixel(W / 3, H - strip - 1) & 0xFFFFFF), Rgb(0x000000)) << "frame bottom";
        EXPECT_EQ(Rgb(png.pixel(W - 2, H - strip) & 0xFFFFFF), Rgb(0xFFFFFF)) << "strip";
        EXPECT_EQ(Rgb(png.pixel(W - 2, H - 1) & 0xFFFFFF), Rgb(0xFFFFFF)) << "strip";
        // The caption, k times as large as at k = 1, from 4k pixels in from the left.
        const QRect caption = InkBelow(png, H - strip);
        ASSERT_FALSE(caption.isEmpty()) << "no caption";
        if (k == 1) captionAtOne = caption;
        EXPECT_NEAR(caption.width(), k * captionAtOne.width(), 0.15 * k * captionAtOne.width());
        EXPECT_NEAR(caption.height(), k * captionAtOne.height(), 0.25 * k * captionAtOne.height());
        EXPECT_NEAR(caption.left(), 4 * k, 2 * k);
        EXPECT_LE(caption.bottom(), H - 2 * k) << "on its baseline, 4k pixels above the bottom";
    }
    // There is one save message per export, three in all. The offered name starts with message
    // entry 46.
    EXPECT_EQ(output.offered, Ui(46) + "1831.png");
    EXPECT_EQ(messages.messages, QStringList(3, Ui(28)));
}

TEST_F(MainDlgTest, PrintsToTheFitAndCopiesToTheClipboard) {
    MainDlg* d = Open();
    QTemporaryDir folder;
    FileOutput output(folder.path());
    RecordingMessageBox messages;
    d->SaveMap(0);
    EXPECT_GT(QFileInfo(folder.filePath("map.pdf")).size(), 0);
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    const QRect area = page.pageLayout().paintRectPixels(page.resolution());
    const double wid = d->ExportWidth(), ht = d->ExportHeight();
    // If the picture is narrower than the page in proportion, its height fills the page, otherwise
    // its width does. For example, a 2:1 picture on an upright page gets area.width() / wid.
    const double expected =
        wid / ht < double(area.width()) / area.height() ? area.height() / ht : area.width() / wid;
    EXPECT_DOUBLE_EQ(output.fitted, expected);

    // With no test output installed, the built-in output copies to the clipboard. The copied image
    // is ExportWidth × ExportHeight even at resolution 2.
    InstallPictureOutput(nullptr);
    d->resolution = 2;
    d->SaveMap(1);
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(d->ExportWidth(), d->ExportHeight()));
    EXPECT_EQ(messages.messages, (QStringList{Ui(26), Ui(27)}));
}

TEST_F(MainDlgTest, CancelledAndFailedExportsRestoreTheView) {
    MainDlg* d = Open();
    QTemporaryDir folder;
    FileOutput output(folder.path());
    RecordingMessageBox messages;
    const ViewValues before = CurrentView();
    // A cancelled print or save puts the view back and shows no message.
    output.cancel = true;
    d->resolution = 3;
    for (int mode : {0, 2}) {
        d->SaveMap(mode);
        EXPECT_EQ(CurrentView(), before);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
    output.cancel = false;
    // Failures show entry 102 for a save, 100 for a print and 101 for a copy.
    output.badPath = true;
    d->SaveMap(2);
    EXPECT_EQ(CurrentView(), before);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], Ui(102)) << "a failure in the words of the message table";
    output.badPath = false;
    output.fail = true;
    d->SaveMap(0);
    d->SaveMap(1);
    EXPECT_EQ(messages.messages, (QStringList{Ui(102), Ui(100), Ui(101)}));
    output.fail = false;
    messages.messages.clear();
    // On success, an empty message entry 28 means no message box appears.
    atlas.uiText[28] = "";
    d->SaveMap(2);
    EXPECT_TRUE(messages.messages.isEmpty()) << "an empty entry shows nothing";
}

}  // namespace
