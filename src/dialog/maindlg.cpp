#include "dialog/maindlg.h"

#include "data/atlastables.h"
#include "platform/canvas.h"
#include "platform/checkbox.h"
#include "platform/textlabel.h"

#include <QPointer>

namespace {

QPointer<MainDlg> instance;
MainDlgHost* host = nullptr;

constexpr int captionFullScreen = 25;  // "Map Full Screen"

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

    CheckBox1 = new CheckBox(QString::fromUtf8(atlas.uiText[captionFullScreen]));
    CheckBox1->setFont(FontOf(QStringLiteral("Arial"), 12));
    PlaceControl(CheckBox1, QRect(220, 383, 142, 19), {});
    VuReg = new Canvas();
    VuReg->SetTakesFocus(true);
    PlaceControl(VuReg, QRect(409, 150, 250, 250), {});
    // Connected after the design values, so that they raise no event.
    CheckBox1->onAction = [this] { CheckBox1_Action(); };
}

void MainDlg::Event_Open() {
    if (host) CheckBox1->SetValue(host->MainFrame().FullScreen());
}

void MainDlg::CheckBox1_Action() {
    if (!host) return;
    Window& main = host->MainFrame();
    if (CheckBox1->Value()) {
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

MainDlg* MainDlgInstance() {
    return WindowInstance(instance, false);
}

MainDlg* ExistingMainDlg() {
    return instance.data();
}
