#pragma once

#include "platform/canvas.h"
#include "platform/color.h"

#include <QString>

#include <array>

// The date field of the control strip: it draws its text itself, the whole years and the point
// large and the tenths small and raised.
class EditDateClass final : public Canvas {
public:
    explicit EditDateClass(QWidget* parent = nullptr);

    bool editfocus = false;
    QString EditText;
    qsizetype insertionpoint = 0;
    QString preedittext;
    Color BackColor = 0;
    Color TextColor = 0;
    Color LineColor = 0;
    double lastclicktime = 0.0;
    std::array<int, 11> insertx{};  // caret x of each position at the last paint; 9999 beyond

    // Takes the keyboard focus when Enter commits the typed date.
    QWidget* focusOnCommit = nullptr;

    void Event_Open();
    bool Event_MouseDown(int x, int y);
    bool Event_KeyDown(const QString& key);
    void Event_GotFocus();
    void Event_LostFocus();

private:
    void Event_Paint(Graphics& g);
    void Commit();
};
