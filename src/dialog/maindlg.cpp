/*
 * The options window holds a query list with its description pane and dates, checkboxes for map
 * text, an overview picture where a box can be dragged or a region picked, a colour scheme popup,
 * and printing, copying or saving of the map. The constructor lays out the controls before
 * connecting handlers. Event_Open then fills in captions, check states, region and scheme rows and
 * the query list. Every chosen box goes through SetLocation, which fits the view to the main
 * canvas and redraws the map. The installed host gives access to the main frame when one is
 * present.
 */
#include "dialog/maindlg.h"

#include "data/atlastables.h"
#include "data/atlasvalues.h"
#include "data/colourloader.h"
#include "data/filestore.h"
#include "data/texttables.h"
#include "data/viewstate.h"
#include "dialog/colorschemes.h"
#include "dialog/mapexport.h"
#include "dialog/maplocation.h"
#include "dialog/querylist.h"
#include "engine/enginestate.h"
#include "engine/maphost.h"
#include "engine/maprenderer.h"
#include "engine/mapstate.h"
#include "engine/shownmap.h"
#include "pages/htmlvu.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/graphics.h"
#include "platform/listbox.h"
#include "platform/mapoutput.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/popupmenu.h"
#include "platform/radiobutton.h"
#include "platform/scrollbar.h"
#include "platform/textlabel.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// QPointer becomes null once the window is destroyed. ExistingMainDlg therefore returns null
// rather than a dangling pointer.
QPointer<MainDlg> instance;
// Stays null until InstallMainDlgHost is called, and every use below checks it first.
MainDlgHost* host = nullptr;

constexpr int designTextSize = 12;
constexpr int paneTextSize = 14;
// The uiText entry handed to PrincipalDates for a range with an open end.
constexpr int openEndSuffix = 34;
constexpr std::array regionBoxColours{Color(0xFFF000), Color(0xF0C000)};
constexpr Color pressedColor = 0xFDFDFD;
constexpr Color glyphColor = 0xB0B0B0;
const QByteArray paneStart = "<body bgcolor='#f8f8f8'><br>";

// Returns the raw entry, which is empty when the table has none. MessageText, by contrast, falls
// back to English.
QString Ui(int entry) {
    return QString::fromUtf8(atlas.uiText[entry]);
}

// An outline of at least 2 by 2 pixels with a second one inside it.
void DrawDoubleFrame(Picture& pic, qint64 left, qint64 top, qint64 width, qint64 height,
                     Color outer, Color inner) {
    const int l = int(left), t = int(top);
    // Sizes are clamped to at least 2, so the inner rectangle is at least 0 by 0, and at most 2^20
    // so they fit an int. A width of 1 therefore draws a 2-pixel outline.
    const int w = int(std::clamp<qint64>(width, 2, 1 << 20));
    const int h = int(std::clamp<qint64>(height, 2, 1 << 20));
    pic.SetForeColor(outer);
    pic.DrawRect(l, t, w, h);
    pic.SetForeColor(inner);
    pic.DrawRect(l + 1, t + 1, w - 2, h - 2);
}

// A separator: a plain line along the longer side of its canvas.
Canvas* MakeSeparator() {
    auto* line = new Canvas();
    line->onPaint = [line](Graphics& g) {
        g.SetForeColor(0xA0A0A0);
        // A wide canvas gets a horizontal line at half its height, a tall one a vertical line: the
        // 288 by 4 separator draws at y 2, and the 11 by 440 one at x 5.
        if (line->Width() >= line->Height())
            g.DrawLine(0, line->Height() / 2, line->Width() - 1, line->Height() / 2);
        else
            g.DrawLine(line->Width() / 2, 0, line->Width() / 2, line->Height() - 1);
    };
    return line;
}

// The view values an export changes, put back when it ends, also by an error.
class ViewRestorer {
public:
    // The values are captured at construction and written back by the destructor on any exit from
    // the scope, including an exception.
    ViewRestorer() : scale(view.scale), screenX(view.viewScreenX), screenY(view.viewScreenY) {}
    ~ViewRestorer() {
        view.scale = scale;
        view.viewScreenX = screenX;
        view.viewScreenY = screenY;
    }
    ViewRestorer(const ViewRestorer&) = delete;
    ViewRestorer& operator=(const ViewRestorer&) = delete;

private:
    double scale, screenX, screenY;
};

// Does nothing until the engine has a map picture.
void RenderMainMap() {
    if (engine.mapPicture) RenderMap(engine.mapPicture, true);
}

}  // namespace

void InstallMainDlgHost(MainDlgHost* h) {
    host = h;
}

MainDlg::MainDlg() {
    WindowDesign design;
    design.width = 707;
    design.height = 482;
    design.minWidth = 64;
    design.minHeight = 64;
    design.maxWidth = 32000;
    design.maxHeight = 32000;
    design.title = QStringLiteral("Saeculora");
    design.background = palette().color(QPalette::Window).rgb() & colorMask;
    ApplyDesign(design);
    CreateControls();
    // Connected after the design values, so that they raise no event.
    ConnectHandlers();
    // Sets the pane's font size before the line step is read from it.
    QHTML_Open();
}

void MainDlg::CreateControls() {
    _CreateControls0();
    _CreateControls1();
}

void MainDlg::_CreateControls0() {
    const QFont font = FontOf(QStringLiteral("Arial"), designTextSize);
    auto label = [&](const char* text, QRect r) {
        auto* l = new TextLabel();
        l->setText(QString::fromLatin1(text));
        l->setFont(font);
        l->SetTextColor(0x000000);
        PlaceControl(l, r, {});
        return l;
    };
    auto button = [&](const char* text, QRect r) {
        auto* b = new BevelButton(QString::fromLatin1(text));
        b->setFont(font);
        PlaceControl(b, r, {});
        return b;
    };
    auto check = [&](const char* text, QRect r) {
        auto* c = new CheckBox(QString::fromLatin1(text));
        c->setFont(font);
        PlaceControl(c, r, {});
        return c;
    };
    auto popup = [&](std::initializer_list<const char*> rows, QRect r) {
        auto* p = new PopupMenu();
        p->setFont(font);
        for (const char* row : rows)
            p->AddRow(QString::fromLatin1(row));
        // An empty row list leaves the popup with no selection.
        if (rows.size() > 0) p->SetListIndex(0);
        PlaceControl(p, r, {});
        return p;
    };
    auto separator = [&](QRect r) {
        Canvas* s = MakeSeparator();
        PlaceControl(s, r, {});
        return s;
    };

    QListBox = new ListBox();
    QListBox->setFont(font);
    QListBox->SetRowHeight(18);
    QListBox->setFocusPolicy(Qt::StrongFocus);
    PlaceControl(QListBox, {20, 84, 312, 93}, {});
    Qtype = popup({"Who...0", "Where...0", "When...0"}, {144, 14, 188, 19});
    QSortOrder = popup({"Alpha0", "Chrono0"}, {144, 45, 188, 20});
    QHTML = new HTMLvu();
    QHTML->SetTakesFocus(false);
    PlaceControl(QHTML, {20, 200, 312, 98}, {});
    StaticText1 = label("Query0:", {20, 14, 95, 20});
    StaticText2 = label("Sort Order0:", {20, 46, 95, 20});
    Separator2 = separator({364, 14, 11, 440});
    PushButton2 = button("Location0", {20, 311, 145, 21});
    PushButton3 = button("Location Date0", {188, 311, 144, 22});
    Canvas1 = new Canvas();
    PlaceControl(Canvas1, {542, 36, 145, 86}, {});
    auto radio = [&](const char* text, QRect r) {
        // The buttons are children of Canvas1, so their rectangles, given in window coordinates,
        // are shifted by its origin (542, 36). res1 thus lands at (6, 7) inside it.
        auto* b = new RadioButton(QString::fromLatin1(text), Canvas1);
        b->setFont(font);
        b->setGeometry(r.translated(-542, -36));
        return b;
    };
    res1 = radio("As Displayed0", {548, 43, 109, 20});
    res1->SetValue(true);
    res2 = radio("Finer0", {548, 68, 109, 20});
    res3 = radio("Finest0", {548, 92, 109, 19});
    PrintBtn = button("Print Map0", {398, 36, 124, 22});
    SaveBtn = button("Save Map0", {398, 66, 124, 22});
    StaticText4 = label("Resolution0:", {542, 15, 100, 19});
    ClipBtn = button("Copy Map0", {398, 95, 124, 22});
    CheckBox1 = check("Map Full Screen0", {220, 383, 142, 19});
    VuReg = new Canvas();
    VuReg->SetTakesFocus(true);
    PlaceControl(VuReg, {409, 150, 250, 250}, {});
    Separator1 = separator({398, 134, 288, 4});
    CheckBox3 = check("Country Names0", {20, 357, 160, 20});
    CheckBox4 = check("Cities0", {20, 383, 160, 19});
    CheckBox5 = check("City Names0", {20, 410, 160, 20});
    CheckBox6 = check("Show Headlines0", {220, 357, 142, 20});
    SelectReg = popup({}, {409, 414, 250, 19});
    StaticText6 = label("Principal Dates0:", {20, 180, 332, 20});
    Separator3 = separator({20, 341, 328, 11});
    PriDates = label("", {127, 180, 100, 19});
    QFont bold = font;
    bold.setBold(true);
    PriDates->setFont(bold);
    PopupArrow1 = new Canvas();
    PlaceControl(PopupArrow1, {127, 50, 10, 10}, {});
    QScroll = new ScrollBar();
    QScroll->SetLive(false);
    QScroll->setFocusPolicy(Qt::StrongFocus);
    // This range only holds until a list row is chosen, when QListBox_Change sets it from the
    // pane's text.
    QScroll->SetMaximum(100);
    QScroll->SetPageStep(20);
    PlaceControl(QScroll, {332, 200, 16, 99}, {});
}

void MainDlg::_CreateControls1() {
    SelectCS = new PopupMenu();
    SelectCS->setFont(FontOf(QStringLiteral("Arial"), designTextSize));
    PlaceControl(SelectCS, {409, 442, 250, 20}, {});
}

void MainDlg::ConnectHandlers() {
    QListBox->onChange = [this] { QListBox_Change(); };
    QListBox->onLostFocus = [this] { VuReg->Invalidate(true); };
    Qtype->onChange = [this] { Qtype_Change(); };
    QSortOrder->onChange = [this] { QSortOrder_Change(); };
    PushButton2->onAction = [this] { PushButton2_Action(); };
    PushButton3->onAction = [this] { PushButton3_Action(); };
    // SaveMap reads resolution through ExportPlanFor.
    res1->onAction = [this] { resolution = 1; };
    res2->onAction = [this] { resolution = 2; };
    res3->onAction = [this] { resolution = 3; };
    // The modes are 0 to print, 1 to copy and 2 to save. SaveMap picks both the output and its
    // messages from them.
    PrintBtn->onAction = [this] { SaveMap(0); };
    SaveBtn->onAction = [this] { SaveMap(2); };
    ClipBtn->onAction = [this] { SaveMap(1); };
    CheckBox1->onAction = [this] { CheckBox1_Action(); };
    VuReg->onMouseUp = [this](int, int) { VuReg_MouseUp(); };
    VuReg->onMouseDrag = [this](int x, int y) { VuReg_MouseDrag(x, y); };
    VuReg->onMouseDown = [this](int x, int y) { return VuReg_MouseDown(x, y); };
    VuReg->onPaint = [this](Graphics& g) { VuReg_Paint(g); };
    CheckBox3->onAction = [this] { CheckBox3_Action(); };
    CheckBox4->onAction = [this] { CheckBox4_Action(); };
    CheckBox5->onAction = [this] { CheckBox5_Action(); };
    CheckBox6->onAction = [this] { CheckBox6_Action(); };
    SelectReg->onChange = [this] { SelectReg_Change(); };
    PopupArrow1->onMouseDown = [](int, int) { return true; };
    PopupArrow1->onMouseUp = [this](int, int) { PopupArrow1_MouseUp(); };
    PopupArrow1->onPaint = [this](Graphics& g) { PopupArrow1_Paint(g); };
    QScroll->onValueChanged = [this] { QScroll_ValueChanged(); };
    // A wheel turn over the pane moves the scroll bar instead, and the bar's value change then
    // moves the pane through QScroll_ValueChanged.
    QHTML->onMouseWheel = [this](int, int, int, int down) { return QScroll->ScrollByWheel(down); };
    SelectCS->onChange = [this] { SelectCS_Change(); };
}

void MainDlg::Event_Open() {
    ApplyCaptions();
    ApplyFontRule();
    // The box is left unchecked when no host is installed.
    CheckBox1->SetValue(host && host->MainFrame().FullScreen());
    CheckBox3->SetValue(display.showCountryNames);
    CheckBox4->SetValue(display.showCities);
    CheckBox5->SetValue(display.showCityNames);
    CheckBox6->SetValue(display.showHeadlines);
    // Rows stop at the first empty name, so names after a gap are not listed. Row n shows region
    // n, and row 0 never moves the view in SelectReg_Change.
    for (qint64 n = 0; n < atlas.regionNames.size() && !atlas.regionNames[n].isEmpty(); ++n)
        SelectReg->AddRow(QString::fromUtf8(atlas.regionNames[n]));
    for (int entry : {42, 43, 44, 45})
        SelectCS->AddRow(Ui(entry));
    SelectReg->SetListIndex(0);
    VuRegPic = std::make_shared<Picture>(VuReg->Width(), VuReg->Height());
    if (atlasValues.colorScheme == 0) VuRegPic = LoadEmbeddedPicture("vureg1.png");
    // A scheme with no row gives -1, which leaves the popup's selection as it is.
    const int schemeRow = SchemeRowOf(atlasValues.colorScheme);
    if (schemeRow >= 0) SelectCS->SetListIndex(schemeRow);
    // The list is filled before it is sorted, and then row 0 is selected.
    Qtype->SetListIndex(int(QueryKind::When));
    QSortOrder->SetListIndex(1);
    FillQListBox();
    DoQListSort();
    QListBox->SetListIndex(0);
}

void MainDlg::ApplyCaptions() {
    // Each control gets the message table entry paired with it.
    const std::pair<QWidget*, int> captions[] = {
        {StaticText1, 2}, {StaticText2, 6}, {PushButton2, 10}, {PushButton3, 11}, {StaticText6, 12},
        {CheckBox3, 13},  {CheckBox4, 14},  {CheckBox5, 15},   {CheckBox6, 16},   {PrintBtn, 17},
        {SaveBtn, 18},    {ClipBtn, 19},    {StaticText4, 20}, {res1, 21},        {res2, 22},
        {res3, 23},       {CheckBox1, 25},
    };
    for (const auto& [control, entry] : captions) {
        // qobject_cast gives null for a control of the other kind, so each control has its text
        // set only through the base it has.
        if (auto* l = qobject_cast<QLabel*>(control)) l->setText(Ui(entry));
        if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(Ui(entry));
    }
    // The rows are rebuilt rather than renamed. Event_Open sets their selection again afterwards.
    Qtype->DeleteAllRows();
    QSortOrder->DeleteAllRows();
    for (int entry : {3, 4, 5})
        Qtype->AddRow(Ui(entry));
    for (int entry : {7, 8})
        QSortOrder->AddRow(Ui(entry));
}

void MainDlg::ApplyFontRule() {
    // Greek text is set one pixel smaller on all 23 listed controls, for example 12 becomes 11.
    // Any other language returns before any font is touched.
    const int size = CheckBox1->font().pixelSize();
    const int fs = atlasValues.language == "el" ? size - 1 : size;
    if (fs == size) return;
    const std::array<QWidget*, 23> controls{
        StaticText1, StaticText2, StaticText4, StaticText6, Qtype,     QSortOrder,
        QListBox,    PushButton2, PushButton3, PriDates,    CheckBox1, CheckBox3,
        CheckBox4,   CheckBox5,   CheckBox6,   PrintBtn,    SaveBtn,   ClipBtn,
        res1,        res2,        res3,        SelectReg,   SelectCS};
    for (QWidget* control : controls) {
        QFont f = control->font();
        f.setPixelSize(qMax(1, fs));
        control->setFont(f);
    }
}

void MainDlg::CheckBox3_Action() {
    display.showCountryNames = CheckBox3->Value();
    RefreshMapText();
}

void MainDlg::CheckBox4_Action() {
    display.showCities = CheckBox4->Value();
    // City names can only be switched while cities are shown.
    CheckBox5->setEnabled(display.showCities);
    RefreshMapText();
}

void MainDlg::CheckBox5_Action() {
    display.showCityNames = CheckBox5->Value();
    RefreshMapText();
}

void MainDlg::CheckBox6_Action() {
    // Only the flag is stored here; no redraw follows, unlike the other checkboxes.
    display.showHeadlines = CheckBox6->Value();
}

void MainDlg::RefreshMapText() {
    // Before the engine has both a map picture and a cache, nothing is recomposed.
    if (!engine.mapPicture || !engine.mapCache) return;
    ComposeShownMap();
    Host().InvalidateCanvas();
}

void MainDlg::CheckBox1_Action() {
    if (!host) return;
    Window& main = host->MainFrame();
    if (CheckBox1->Value()) {
        // The frame's place is saved before full screen so that unchecking can restore it. A saved
        // top below 1 leaves the frame wherever full screen left it.
        host->SavePlace(main.Left(), main.Top());
        main.SetFullScreen(true);
        host->HideNarrative();
        hide();
        main.SetMenuBarVisible(false);
    } else {
        main.SetFullScreen(false);
        main.SetMenuBarVisible(true);
        if (host->SavedTop() >= 1) {
            main.SetTop(host->SavedTop());
            main.SetLeft(host->SavedLeft());
        }
    }
}

void MainDlg::FillQListBox() {
    QListBox->DeleteAllRows();
    // The pane and dates are cleared because no row is chosen yet.
    for (const QStringList& row : QueryRows(Qtype->ListIndex()))
        QListBox->AddRow(row);
    PriDates->setText(QString());
    QHTML->LoadFromString(paneStart);
    QHTML->Invalidate();
}

void MainDlg::DoQListSort() {
    // The sort order's row index selects the sort, and sortup gives its direction.
    QListBox->SortRows(QSortOrder->ListIndex(), sortup);
    QListBox->update();
}

void MainDlg::Qtype_Change() {
    FillQListBox();
    DoQListSort();
    QListBox->SetListIndex(0);
}

void MainDlg::QSortOrder_Change() {
    DoQListSort();
    QListBox->SetListIndex(0);
}

void MainDlg::PopupArrow1_MouseUp() {
    sortup = !sortup;
    // Each click flips the direction, repaints the arrow, re-sorts and selects the first row
    // again.
    arrowFacing = sortup ? 2 : 3;
    PopupArrow1->Invalidate();
    DoQListSort();
    QListBox->SetListIndex(0);
}

void MainDlg::PopupArrow1_Paint(Graphics& g) {
    // Facing 2 points down (descending), 3 up (ascending), any other to the right.
    g.SetForeColor(0x000000);
    // Each row is one pixel narrower at each end than the one before. On a 10 by 10 arrow facing 2
    // the rows start (1,2)-(8,2), then (2,3)-(7,3).
    const int n = qMin(g.Width(), g.Height());
    for (int i = 0; i < n / 2; ++i) {
        if (arrowFacing == 2)
            g.DrawLine(i + 1, i + 2, n - 2 - i, i + 2);
        else if (arrowFacing == 3)
            g.DrawLine(i + 1, n - 3 - i, n - 2 - i, n - 3 - i);
        else
            g.DrawLine(i + 2, i + 1, i + 2, n - 2 - i);
    }
}

void MainDlg::QHTML_Open() {
    QHTML->page.fontsize = paneTextSize;
    // The line step is read only after the font size is set, since it comes from the page.
    QScroll->SetLineStep(QHTML->page.LineStep());
    QHTML->LoadFromString("<html><body bgcolor='#f8f8f8'><br>");
}

void MainDlg::QListBox_Change() {
    const int r = QListBox->ListIndex();
    if (r < 0) {
        // -1 hides the query box in the overview, because DrawOverviewBoxes draws it only when
        // vqx2 > 0.
        vqx2 = -1;
        VuReg->Invalidate(true);
        return;
    }
    // Cells 1 and 2 are the start and end values given to PrincipalDates, cell 3 the map box and
    // cell 4 the description.
    const qint64 s = TruncToInt(QListBox->Cell(r, 1).toDouble());
    const qint64 e = TruncToInt(QListBox->Cell(r, 2).toDouble());
    QHTML->LoadFromString(paneStart + QListBox->Cell(r, 4).toUtf8());
    // Range and value are set together and quietly: the pane shows the new description from
    // where its layout left it, whatever the bar showed before.
    {
        const QSignalBlocker quiet(QScroll);
        QScroll->SetLineStep(QHTML->page.LineStep());
        // The maximum is the text height less half the pane, so the end of the text can scroll up
        // to the middle: ytext 500 with a pane 98 high gives 451.
        QScroll->SetMaximum(
            int(std::clamp<qint64>(QHTML->page.ytext - QHTML->Height() / 2, -1, 1 << 30)));
        QScroll->SetPageStep(QHTML->Height());
        QScroll->SetValue(int(std::clamp<qint64>(QHTML->page.ybase, 0, 1 << 30)));
    }
    QHTML->Invalidate();
    PriDates->setText(PrincipalDates(s, e, Ui(openEndSuffix)));
    const MapBox box = ParseMapBox(QListBox->Cell(r, 3));
    // The box is kept for the two Location buttons and for the overview frame.
    vqx1 = box.x1, vqy1 = box.y1, vqx2 = box.x2, vqy2 = box.y2;
    VuReg->Invalidate(true);
}

void MainDlg::QScroll_ValueChanged() {
    QHTML->page.ybase = QScroll->Value();
    QHTML->Invalidate();
}

void MainDlg::PushButton2_Action() {
    if (QListBox->ListIndex() < 0) return;  // no entry, no box to show
    SetLocation(double(vqx1), double(vqy1), double(vqx2), double(vqy2), true);
}

void MainDlg::PushButton3_Action() {
    const int r = QListBox->ListIndex();
    if (r < 0) return;
    // Both cells are divided by 10, so 12345 becomes 1234.5, the unit of view.curDate.
    const double a = QListBox->Cell(r, 1).toDouble() / 10;
    const double b = QListBox->Cell(r, 2).toDouble() / 10;
    // The date changes only when LocationDateTarget gives one. The box is fitted either way.
    if (const std::optional<double> date = LocationDateTarget(a, b)) {
        view.curDate = *date;
        RefreshMapForDate();
    }
    SetLocation(double(vqx1), double(vqy1), double(vqx2), double(vqy2), true);
}

void MainDlg::SetLocation(double x1, double y1, double x2, double y2, bool redraw) {
    // The view is always fitted. With redraw false, only the view values change.
    FitViewToBox(x1, y1, x2, y2, Host().CanvasWidth(), Host().CanvasHeight());
    if (!redraw) return;
    RenderMainMap();
    Host().InvalidateCanvas();
    if (host) host->InvalidateZoomControl();
}

void MainDlg::VuReg_Paint(Graphics& g) {
    // The picture is loaded on every paint, so a scheme change shows at the next paint.
    const std::shared_ptr<Picture> shipped =
        LoadEmbeddedPicture(OverviewPictureName(atlasValues.colorScheme));
    // The boxes go on a picture of the overview's own size, so that a missing or smaller picture
    // still shows them, on white.
    VuRegPic = std::make_shared<Picture>(qMax(1, VuReg->Width()), qMax(1, VuReg->Height()));
    if (shipped) VuRegPic->DrawPicture(*shipped, 0, 0);
    DrawOverviewBoxes(*VuRegPic);
    g.DrawPicture(*VuRegPic, 0, 0);
}

void MainDlg::DrawOverviewBoxes(Picture& pic) {
    if (vqx2 > 0) {
        const qint64 left = vux(double(vqx1)), top = vuy(double(vqy1));
        DrawDoubleFrame(pic, left, top, vux(double(vqx2)) - left + 1, vuy(double(vqy2)) - top + 1,
                        pressedColor, glyphColor);
    }
    // The second frame appears only while a drag is in progress or when a map box vm is stored
    // with vmx2 > 0.
    if (vdragx <= 0 && vmx2 <= 0) return;
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    if (vdragx > 0) {
        left = vdragx, top = vdragy, right = vlastx;
        // While dragging, only the width follows the mouse. The height comes from aspect: a drag
        // 40 pixels wide with aspect 0.75 draws 30 pixels tall.
        bottom = vdragy + TruncToInt(double(vlastx - vdragx) * aspect);
    } else {
        left = vux(double(vmx1)), top = vuy(double(vmy1));
        right = vux(double(vmx2)), bottom = vuy(double(vmy2));
        // aspect is recorded from the stored box, so the next drag keeps its shape.
        aspect = double(vmy2 - vmy1) / double(vmx2 - vmx1);
    }
    DrawDoubleFrame(pic, left, top, right - left + 1, bottom - top + 1, regionBoxColours[0],
                    regionBoxColours[1]);
}

bool MainDlg::VuReg_MouseDown(int x, int y) {
    // A press starts a drag at its point. A press at x 0 draws no drag frame, because the test is
    // vdragx > 0.
    vdragx = vlastx = x;
    vdragy = vlasty = y;
    VuReg->setFocus();
    VuReg->Invalidate();
    return true;
}

void MainDlg::VuReg_MouseDrag(int x, int y) {
    // A move that leaves the point unchanged causes no repaint.
    if (x == vlastx && y == vlasty) return;
    vlastx = x;
    vlasty = y;
    VuReg->Invalidate();
}

void MainDlg::VuReg_MouseUp() {
    // The press and release points, turned back into map units, become the new location.
    SetLocation(double(unvux(vdragx)), double(unvuy(vdragy)), double(unvux(vlastx)),
                double(unvuy(vlasty)), true);
    // -1 ends the drag, so the frame painted next is the stored box.
    vdragx = -1;
    VuReg->Invalidate();
}

void MainDlg::SelectReg_Change() {
    const int n = SelectReg->ListIndex();
    // An entry that is not a box shows nothing.
    if (const std::optional<zonetype> box = n > 0 ? ReadRegionBox(n) : std::nullopt)
        SetLocation(box->x1, box->y1, box->x2, box->y2, true);
    // The popup returns to row 0 after each choice, so picking the same region again still raises
    // a change.
    SelectReg->SetListIndex(0);
    SelectReg->update();
}

void MainDlg::SelectCS_Change() {
    const int scheme = SchemeOfRow(SelectCS->ListIndex());
    // A row outside the popup gives -1 and changes nothing.
    if (scheme < 0) return;
    atlasValues.colorScheme = scheme;
    SetColor();
}

void MainDlg::SetColor() {
    // The palette is selected first, then the role colours, and only then is the map rendered with
    // them.
    SelectActivePalette();
    SelectRoleColors();
    RenderMainMap();
    Host().InvalidateCanvas();
}

void MainDlg::SaveMap(int mode) {
    std::shared_ptr<Picture> picture;
    OutputResult result = OutputResult::Cancelled;
    {
        // The restorer lives only in this scope, so scale and screen origin are back before
        // RenderMainMap redraws the main map, also when an output throws.
        const ViewRestorer restore;
        const ExportPlan plan = ExportPlanFor(resolution, view.zoomIndex, view.scale);
        auto make = [&] {
            // wid and ht hold the export size, k times the canvas. The fit callback scales that
            // size to the page.
            wid = qint64(plan.k) * Host().CanvasWidth();
            ht = qint64(plan.k) * Host().CanvasHeight();
            picture = RenderExportPicture(plan, Host().CanvasWidth(), Host().CanvasHeight());
            return picture;
        };
        auto fit = [&](double pw, double ph) { return PrintFit(double(wid), double(ht), pw, ph); };
        if (mode == 0) {
            result = Output().Print(make, fit);
        } else if (mode == 1) {
            result = Output().CopyToClipboard(*make());
        } else {
            result = Output().SaveAsPng(*make(), ExportFileName());
        }
        struct Messages {
            int done;
            int failed;
            const char* failedInEnglish;
        };
        static constexpr std::array<Messages, 3> messages{{
            {26, 100, "The map could not be printed."},
            {27, 101, "The map could not be copied."},
            {28, 102, "The map could not be saved."},
        }};
        // Any mode other than 0 or 1 uses the save messages.
        const Messages& m = messages[mode == 0 ? 0 : mode == 1 ? 1 : 2];
        // A success message appears only when the table has its entry. A failure is always
        // reported, falling back to English through MessageText.
        if (result == OutputResult::Done && !atlas.uiText[m.done].isEmpty())
            ShowMessage(Ui(m.done));
        if (result == OutputResult::Failed)
            ShowMessage(MessageText(m.failed, QString::fromLatin1(m.failedInEnglish)));
        // The export picture is released inside the scope, before the main map is rendered again.
        picture.reset();
    }
    RenderMainMap();
}

MainDlg* MainDlgInstance() {
    return WindowInstance(instance, false);
}

MainDlg* ExistingMainDlg() {
    // Returns the window only if it exists, and null otherwise.
    return instance.data();
}
