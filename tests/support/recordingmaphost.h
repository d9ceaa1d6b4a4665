/*
 * Installs itself as the map host on construction and removes itself on destruction. It returns
 * the canvas size from fields a test sets, and it counts or appends every other call, so a test
 * can check what the engine asked of the windows.
 */
#pragma once

#include "engine/maphost.h"

#include <QByteArrayList>
#include <QStringList>

// Records what the engine asks of the windows, while it lives.
class RecordingMapHost : public MapHost {
public:
    RecordingMapHost() { InstallMapHost(this); }
    ~RecordingMapHost() override { InstallMapHost(nullptr); }

    int CanvasWidth() override { return canvasWidth; }
    int CanvasHeight() override { return canvasHeight; }
    void InvalidateCanvas() override { ++canvasInvalidations; }
    void RefreshCanvas() override { ++canvasRefreshes; }
    void HideIdLabel() override { ++idLabelHides; }
    void ShowDateText(const QString& text) override { dateTexts.append(text); }
    void InvalidateHeadline() override { ++headlineInvalidations; }
    void UpdateNarrativePage(const QByteArray& address) override { narrativePages.append(address); }

    // These stay zero until a test sets them, so by default the engine sees an empty canvas.
    int canvasWidth = 0;
    int canvasHeight = 0;
    int canvasInvalidations = 0;
    int canvasRefreshes = 0;
    int idLabelHides = 0;
    int headlineInvalidations = 0;
    QStringList dateTexts;
    QByteArrayList narrativePages;
};
