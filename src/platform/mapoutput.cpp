/*
 * Sends a Picture to a printer, the clipboard or a PNG file through a PictureOutput that Output()
 * picks: the installed one, else a built-in default. The default's Print runs page setup, then the
 * print dialog, and hands the confirmed printer to PrintOnPrinter. SaveAsPng opens a save dialog
 * in SaveDialogFolder and passes the chosen path to SavePngTo. The last folder saved to is kept
 * only in memory while the program runs.
 */
#include "platform/mapoutput.h"

#include "platform/picture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The default output, used whenever nothing is installed.
PictureOutput standardOutput;
PictureOutput* installed = nullptr;
QString lastSaveFolder;

bool IsFolder(const QString& path) {
    // An empty path never counts as a folder, whatever QFileInfo would make of it.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

void InstallPictureOutput(PictureOutput* output) {
    installed = output;
}

PictureOutput& Output() {
    return installed ? *installed : standardOutput;
}

OutputResult PictureOutput::Print(const std::function<std::shared_ptr<Picture>()>& make,
                                  const std::function<double(double, double)>& fit) {
    QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog setup(&printer);
    // Cancelling either dialog returns before make runs, so the picture is built only once
    // printing is confirmed.
    if (setup.exec() != QDialog::Accepted) return OutputResult::Cancelled;
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return OutputResult::Cancelled;
    // Precondition: make returns a picture, since its result is dereferenced at once.
    return PrintOnPrinter(printer, *make(), fit);
}

OutputResult PictureOutput::CopyToClipboard(const Picture& picture) {
    QClipboard* clipboard = QApplication::clipboard();
    // A null clipboard counts as a failure.
    if (!clipboard) return OutputResult::Failed;
    clipboard->setImage(picture.Image());
    return OutputResult::Done;
}

OutputResult PictureOutput::SaveAsPng(const Picture& picture, const QString& defaultName) {
    QFileDialog dialog(nullptr, QString(), SaveDialogFolder(), QStringLiteral("PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));  // a name typed without it still gets it
    dialog.selectFile(defaultName);
    // A dialog accepted without a file is treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return OutputResult::Cancelled;
    const QString path = dialog.selectedFiles().first();
    // Remembered before writing, so the folder is kept even when SavePngTo fails.
    lastSaveFolder = QFileInfo(path).absolutePath();
    return SavePngTo(picture, path);
}

QString SaveDialogFolder() {
    if (IsFolder(lastSaveFolder)) return lastSaveFolder;
    // Pictures first, then documents; a location that is not an existing folder is skipped.
    for (const auto location :
         {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (IsFolder(folder)) return folder;
    }
    return QDir::homePath();
}

void ForgetSaveFolder() {
    lastSaveFolder.clear();
}

OutputResult PrintOnPrinter(QPrinter& printer, const Picture& picture,
                            const std::function<double(double, double)>& fit) {
    // The printable area in device pixels; fit turns its width and height into one factor for both
    // axes, as 4 for a 1200-pixel-wide picture on a 4800-pixel-wide area.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double f = fit(page.width(), page.height());
    QPainter painter;
    if (!painter.begin(&printer)) return OutputResult::Failed;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn from the top left of the printable area at f times the picture's size, with smooth
    // scaling.
    painter.drawImage(QRectF(0, 0, f * picture.Width(), f * picture.Height()), picture.Image());
    // A failure to finish the job also yields Failed.
    return painter.end() ? OutputResult::Done : OutputResult::Failed;
}

OutputResult SavePngTo(const Picture& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return OutputResult::Failed;
    if (!picture.Image().save(&file, "PNG")) {
        // Discards the partly written data, so a failed encode leaves any existing file at path as
        // it was.
        file.cancelWriting();
        return OutputResult::Failed;
    }
    // Only commit puts the finished data in place; a failed commit also yields Failed.
    return file.commit() ? OutputResult::Done : OutputResult::Failed;
}
