#pragma once

#include <QByteArray>
#include <QPicture>
#include <QSizeF>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "report_layout.h"

class DialogService;
class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// The folder of the user's own layouts: the settings folder QOR in the user's configuration
// folder ($XDG_CONFIG_HOME, usually ~/.config, beside "SSI Tesmira.conf"; on Windows the
// local application-data folder).
QString UserLayoutFolder();

// A picture of a report: a recorded drawing (lines, text and clipping, no pixels), shown at
// sizeMm on the page, its bounding rectangle scaled to fit.
struct ReportPicture {
    QPicture drawing;
    QSizeF sizeMm;
};

// A report: its layout, the named values that fill the layout's {{Name}} placeholders, and
// the pictures its <img src="name"> tags show.
struct Report {
    QString layout;                                           // "Report_eng", "Report_deu", "Linearity"
    std::vector<std::pair<QString, QString>> values;          // named values, in the order set
    std::vector<std::pair<QString, ReportPicture>> pictures;  // <img src="name"> in the layout
};

// A report of the named values the plain rules form.
Report ReportOf(
    const QString& layout, const NamedValues& values, std::vector<std::pair<QString, ReportPicture>> pictures = {});

// The print preview's button that writes the report as PDF: its caption, what it does, and
// the file name it offers (the printer dialog's "print to file" offers it as well).
struct PdfSaving {
    QString caption;
    std::function<void()> save;
    QString fileName;
};

// Fills a report's layout and puts it on A4 paper: a printer through the print preview, or
// a PDF file. The layouts are the program's own (resources/reports/<layout>.html); a file
// <layout>.html in the user's layout folder takes the place of the built-in one. Every
// report also knows "Date", the day it is made (yyyy-mm-dd), unless it sets it itself.
class ReportEngine {
public:
    // With dialogs, the print preview is shown through them; without, on the screen.
    explicit ReportEngine(QString userLayoutFolder, DialogService* dialogs = nullptr);

    // The filled layout. A user's layout that cannot be read whole (no regular file, longer
    // than 1 MiB) is passed over for the built-in one.
    QString Html(const Report& report) const;
    // The print preview, which prints or, through the printer dialog, writes a PDF. With a
    // saving, its tool bar also has a button that saves the report as PDF straight away.
    void Preview(const Report& report, QWidget* parent, const PdfSaving& saving = {});
    // Writes the report as a one-page PDF; empty on success, else why. The file is written
    // whole or not at all, and only where a regular file may stand.
    QString WritePdf(const Report& report, const QString& path);

private:
    QString LayoutText(const QString& layout) const;
    void Render(const Report& report, QPagedPaintDevice& device) const;

    QString userLayoutFolder_;
    DialogService* dialogs_;
};
