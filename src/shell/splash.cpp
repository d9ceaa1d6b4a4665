#include "shell/splash.h"

#include "data/filestore.h"
#include "platform/timer.h"

#include <QPointer>

namespace {

constexpr int splashMilliseconds = 20000;
// A new window is painted only once the window system has exposed it; a window system that never
// does must not stall the start.
constexpr int exposeWaitMilliseconds = 2000;

QPointer<Splash> splashInstance;

}  // namespace

Splash::Splash() {
    Layout();
    CreateControls();
}

void Splash::Layout() {
    WindowDesign design;
    design.width = 600;
    design.height = 245;
    design.minWidth = 600;
    design.minHeight = 245;
    design.maxWidth = 1200;
    design.maxHeight = 500;
    design.plainBox = true;
    design.resizable = false;
    ApplyDesign(design);
    CentreOnScreen();  // where a splash and an About box are looked for
}

void Splash::CreateControls() {
    _CreateControls0();
}

void Splash::_CreateControls0() {
    timer1 = new Timer(this);
    timer1->SetPeriod(splashMilliseconds);
    timer1->SetMode(Timer::Mode::Single);
    timer1->onAction = [this] { Timer1_Action(); };
}

void Splash::Event_Open() {}

void Splash::Timer1_Action() {
    close();
}

bool Splash::Event_KeyDown(const QString&) {
    close();
    return false;  // the key counts as not handled
}

bool Splash::Event_MouseDown(int, int) {
    return true;  // so that the release closes the window
}

void Splash::Event_MouseUp(int, int) {
    close();
}

Splash* SplashInstance() {
    return WindowInstance(splashInstance);
}

Splash* ExistingSplash() {
    return splashInstance.data();
}

std::shared_ptr<Picture> SplashPicture(const QByteArray& language) {
    return LoadEmbeddedPicture("kyv-" + language + "-full.png");
}

void ShowStartupSplash(std::shared_ptr<Picture> picture) {
    SplashInstance()->SetBackdrop(std::move(picture));
    SplashInstance()->ShowPainted(exposeWaitMilliseconds);
}

void ShowAboutBox(const QByteArray& language) {
    SplashInstance()->SetBackdrop(SplashPicture(language));
    SplashInstance()->Show();
    SplashInstance()->Timer1()->SetMode(Timer::Mode::Off);
}
