#pragma once

#include "bilingual_text.h"

// The messages that every feature area may show.
namespace texts {

inline constexpr BilingualMessage CommunicationError{
    {"Error", "Fehler"}, {"Communication Error", "Kommunikationsfehler"}};
// A long operation that ended with an error of the program (its text follows) rather than
// at its end or at the user's stop.
inline constexpr BilingualMessage OperationFailed{
    {"Error", "Fehler"}, {"The operation has failed.", "Der Vorgang ist fehlgeschlagen."}};
// Follows an area's own failure message; the error's text comes after it.
inline constexpr BilingualText FailureCause{"\n\nCause: ", "\n\nUrsache: "};
// Asked before a file is overwritten; codes other than 0 and 1 get the layout texts.
inline constexpr BilingualMessage OverwriteFileQuestion{
    {"Save file", "Datei speichern"}, {"File already exists. Overwrite?", "Datei existiert bereits. Überschreiben?"}};
inline constexpr BilingualText OverwriteYesButton{"&Yes", "&Ja"};
inline constexpr BilingualText OverwriteNoButton{"&No", "&Nein"};
inline constexpr const char* OverwriteLayoutCaption = "Confirm";

// The print preview's button that writes the report as PDF at once, and what it says then.
inline constexpr BilingualText SaveAsPdfButton{"Save as PDF...", "Als PDF speichern..."};
inline constexpr const char* PdfFilter = "PDF files (*.pdf)|*.pdf";
inline constexpr const char* PdfExtension = ".pdf";
inline constexpr BilingualMessage ReportSaved{
    {"Save as PDF", "Als PDF speichern"}, {"The report has been saved:\n", "Der Bericht wurde gespeichert:\n"}};
inline constexpr BilingualMessage ReportNotSaved{{"Save as PDF", "Als PDF speichern"},
    {"The report could not be saved; a file of that name is left as it was:\n",
        "Der Bericht konnte nicht gespeichert werden; eine Datei dieses Namens bleibt unverändert:\n"}};

}  // namespace texts
