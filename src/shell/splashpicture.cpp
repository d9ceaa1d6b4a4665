/*
 * Shows a picture in a borderless window sized to the picture and centred on the screen. The
 * window closes at a click, at a key, or, unless staysOpen is set, when a single-shot timer fires.
 * At most one such window is tracked: ShowSplashPicture closes the previous one before making the
 * next.
 */
#include "shell/splashpicture.h"

#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <QPointer>

namespace {

constexpr int splashMilliseconds = 20000;

class SplashBox final : public Window {
public:
    SplashBox(std::shared_ptr<Picture> picture, bool staysOpen) {
        WindowDesign design;
        design.width = picture->Width();
        design.height = picture->Height();
        design.plainBox = true;
        design.resizable = false;
        ApplyDesign(design);
        // The window deletes itself on close, which resets the QPointer shown to null.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* face = new Canvas();
        face->SetBackdrop(std::move(picture));
        face->onMouseDown = [this](int, int) {
            close();
            return false;
        };
        PlaceControl(face, QRect(0, 0, design.width, design.height), {});
        const QSize screen = ScreenSize();
        // Centres the window by halving the spare space; for example, a 1920-wide screen and a
        // 600-wide picture give x = 660.
        move((screen.width() - design.width) / 2, (screen.height() - design.height) / 2);
        timer.onAction = [this] { close(); };
        timer.SetPeriod(splashMilliseconds);
        // In Off mode the timer never fires, so only a click or a key closes the box.
        timer.SetMode(staysOpen ? Timer::Mode::Off : Timer::Mode::Single);
    }

protected:
    bool Event_KeyDown(const QString&) override {
        close();
        return true;
    }

private:
    Timer timer{this};
};

QPointer<SplashBox> shown;

}  // namespace

void ShowSplashPicture(std::shared_ptr<Picture> picture, bool staysOpen) {
    if (!picture) return;
    if (shown) shown->close();
    shown = new SplashBox(std::move(picture), staysOpen);
    shown->show();
    shown->Refresh();
}
