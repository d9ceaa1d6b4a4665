#include "pages/narrwin.h"

#include "engine/enginestate.h"

#include <QPointer>

namespace {

QPointer<NarrWin> instance;

}  // namespace

NarrWin::NarrWin() {
    WindowDesign design;
    design.width = 471;
    design.height = 512;
    design.minWidth = 64;
    design.minHeight = 64;
    design.maxWidth = 32000;
    design.maxHeight = 32000;
    design.title = QStringLiteral("Saeculora");
    ApplyDesign(design);
}

void NarrWin::Update(const QByteArray& address) {
    const qsizetype hash = address.indexOf('#');
    pageName = hash < 0 ? address : address.left(hash);
    anchor = hash < 0 ? QByteArray() : address.mid(hash + 1);
}

void NarrWin::Event_Open() {
    oldwidth = Width();
}

void NarrWin::Event_Close() {
    display.narrWinOpen = false;  // no longer follows the date
}

NarrWin* NarrWinInstance() {
    return WindowInstance(instance);
}

NarrWin* ExistingNarrWin() {
    return instance.data();
}
