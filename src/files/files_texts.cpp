/*
 * Holds the text tables that ResolveTexts applies to the files menu items and to the two file
 * dialogs, handed out as spans over constant arrays. It also turns a file rejection into its
 * message and builds the status-line text for a load's progress in the session's language.
 */
#include "files_texts.h"

#include "catalogue.h"
#include "parameter_file.h"

namespace {

// Each row names a control, the property that it sets and that property's pair of texts.
constexpr ControlText kRows[] = {
    {"FileOpenItem", TextProperty::Caption, {"Open...", "Öffnen..."}},
    {"FileOpenItem", TextProperty::Hint,
        {"Opens an QOR Sensor file and reads back the parameters",
            "Öffnet eine QOR Sensor Datei und liest die Parameter ein"}},
    {"FileSaveAsItem", TextProperty::Caption, {"Save as...", "Speichern unter..."}},
    {"FileSaveAsItem", TextProperty::Hint,
        {"Saves the current sensor parameters to disk", "Speichert die aktuellen Parameter in einer Datei"}},
};

constexpr ControlText kCommentFormRows[] = {
    {"TFileCommentForm", TextProperty::Caption, texts::CommentCaption},
    {"Label1", TextProperty::Caption, texts::CommentLabel},
};

// SaveDate takes its Label property, not a Caption; the other rows set captions.
constexpr ControlText kOpenParametersFormRows[] = {
    {"TOpenParametersForm", TextProperty::Caption, texts::OpenCaption},
    {"OKButton", TextProperty::Caption, texts::OpenYesButton},
    {"CancelButton", TextProperty::Caption, texts::OpenNoButton},
    {"Label1", TextProperty::Caption, texts::ReallyLoad},
    {"Label2", TextProperty::Caption, texts::SavedInformation},
    {"SaveDate", TextProperty::Label, texts::SaveDateLabel},
    {"DifferencesLabel", TextProperty::Caption, texts::DifferencesLabel},
    {"KeptLabel", TextProperty::Caption, texts::KeptLabel},
};

}  // namespace

std::span<const ControlText> FilesTexts() { return kRows; }
std::span<const ControlText> CommentFormTexts() { return kCommentFormRows; }
std::span<const ControlText> OpenParametersFormTexts() { return kOpenParametersFormRows; }

const BilingualMessage& RejectionMessage(FileRejection rejection)
{
    switch (rejection) {
    case FileRejection::TooBig:
        return texts::ParameterFileTooBig;
    case FileRejection::NotCompatible:
        return texts::FileNotCompatible;
    // ErrorInFile, and any value that the enum does not name, shows the general error in file.
    default:
        return texts::ErrorInFile;
    }
}

std::string LoadProgressText(size_t done, size_t total, uint8_t languageCode)
{
    const std::optional<std::string> text = Pick(texts::LoadProgress, languageCode);
    const std::optional<std::string> of = Pick(texts::LoadProgressOf, languageCode);
    // When Pick has no text for the language code, the whole text stays empty, so no numbers
    // appear without their words.
    if (!text || !of)
        return {};
    // With done 3 and total 27, the text reads "Loading the file into the sensor: 3 of 27" or
    // "Datei wird in den Sensor geladen: 3 von 27".
    return *text + std::to_string(done) + *of + std::to_string(total);
}
