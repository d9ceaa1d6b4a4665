#pragma once

#include "platform/window.h"

#include <QByteArray>

#include <memory>

class Picture;
class Timer;

// The borderless window of one picture: the splash over start-up, which closes by itself after
// 20 seconds, and the About box, the same window with its timer stopped. A click or a key closes
// it either way.
class Splash final : public Window {
public:
    Splash();

    Timer* Timer1() { return timer1; }

protected:
    void Event_Open() override;
    bool Event_KeyDown(const QString& key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Timer1_Action();

    Timer* timer1 = nullptr;
};

// The open splash window, or a new one, shown at once with its timer running.
Splash* SplashInstance();

// The splash window if it is open, without making it.
Splash* ExistingSplash();

// The splash picture of a language; nullptr when it cannot be read.
std::shared_ptr<Picture> SplashPicture(const QByteArray& language);

// The start-up splash: shows picture and returns once the window is painted on the screen, so
// that it is seen while the atlas loads. The timer keeps running.
void ShowStartupSplash(std::shared_ptr<Picture> picture);

// The About box: the splash picture of language in the splash window, with its timer stopped.
void ShowAboutBox(const QByteArray& language);
