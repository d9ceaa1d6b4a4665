#pragma once

#include <QString>

#include <functional>
#include <memory>

class Picture;
class QPrinter;

// What became of handing a picture on: done, cancelled in a dialog, or failed.
enum class OutputResult { Done, Cancelled, Failed };

// The three ways a picture leaves the program: the printer, the clipboard and a PNG file. The
// program installs the one with dialogs; tests install their own.
class PictureOutput {
public:
    virtual ~PictureOutput() = default;
    // Page setup, then the print dialog (neither with a parent); once both are confirmed, the
    // picture that make gives on one page at the top left, scaled by fit(printable width,
    // printable height) in device pixels.
    virtual OutputResult Print(const std::function<std::shared_ptr<Picture>()>& make,
                               const std::function<double(double, double)>& fit);
    virtual OutputResult CopyToClipboard(const Picture& picture);
    // A save dialog offering defaultName for a PNG file, then the file.
    virtual OutputResult SaveAsPng(const Picture& picture, const QString& defaultName);
};

// Installs output (not owned); nullptr restores the one with dialogs.
void InstallPictureOutput(PictureOutput* output);
PictureOutput& Output();

// The picture on one page of a printer already set up, as Print draws it.
OutputResult PrintOnPrinter(QPrinter& printer, const Picture& picture,
                            const std::function<double(double, double)>& fit);
// The picture as a PNG file at path, written whole or not at all.
OutputResult SavePngTo(const Picture& picture, const QString& path);

// The folder the save dialog starts in: the last one a picture was saved to while the program
// runs, else the user's pictures folder, else the documents folder, else the home folder.
QString SaveDialogFolder();
// Forgets the last folder, as at the program's start.
void ForgetSaveFolder();
