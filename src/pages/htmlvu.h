#pragma once

#include "pages/pagelayout.h"
#include "platform/canvas.h"

#include <QByteArrayView>
#include <QString>

// The page viewer control: shows the band of its page from the scroll offset and follows a
// clicked link. It takes every press itself, so that its owner hears the release of each click
// (onMouseUp); owners also hear onMouseMove.
class HTMLvu final : public Canvas {
public:
    explicit HTMLvu(QWidget* parent = nullptr);

    // Loads a page by its address at the control's width and asks for a repaint.
    bool LoadFromFile(QByteArrayView address);
    // Lays out a whole source, or the page again after a change of width; the owner repaints.
    void LoadFromString(QByteArrayView source);
    void FillBfr();
    QString GetLinkText(int x, int y) const;

    PageLayout page;

private:
    bool Event_MouseDown(int x, int y);
};
