#include "firmware_texts.h"

namespace {

constexpr ControlText kRows[] = {
    {"Firmware", TextProperty::Caption, {"Software", "Software"}},
    {"Firmware", TextProperty::Hint, {"Software update", "Software update"}},
    {"LoadFile", TextProperty::Caption, {"Load file", "Datei laden"}},
    {"LoadFile", TextProperty::Hint, {"Load the new firmware ...", "Zum Laden der neuen Firmware ..."}},
    {"UpdateFW", TextProperty::Hint, {"starts the update ...", "Startet die Softwareaktualisierung ..."}},
    {"InfoBox", TextProperty::Hint, {"File information field", "Informationsfeld über die angewählte Datei."}},
    {"Download", TextProperty::Hint, {"Status field.", "Zeigt die Status-Informationen an."}},
};

}  // namespace

std::span<const ControlText> FirmwareTexts() { return kRows; }

BilingualText HexRefusalText(HexRefusal refusal)
{
    switch (refusal) {
    case HexRefusal::None:
        return {"", ""};
    case HexRefusal::UnsupportedDevice:
        return texts::DeviceNotSupported.text;
    case HexRefusal::BadChecksum:
        return texts::HexChecksumInvalid.text;
    case HexRefusal::BadLine:
        return {"File invalid: a line is no HEX record", "Datei ungültig: eine Zeile ist kein HEX-Datensatz"};
    case HexRefusal::UnknownRecordType:
        return {"File invalid: record type not supported (only 00, 01, 02 and 04)",
            "Datei ungültig: Datensatztyp nicht unterstützt (nur 00, 01, 02 und 04)"};
    case HexRefusal::ExtendedAddress:
        return {"File invalid: address beyond 64 KB", "Datei ungültig: Adresse jenseits von 64 KB"};
    case HexRefusal::AddressBelowData:
        return {"File invalid: record address below the data before it",
            "Datei ungültig: Adresse eines Datensatzes unter den Daten davor"};
    case HexRefusal::TooLargeForStore:
        return {"File too large: the pages do not fit the 25344-byte download store",
            "Datei zu groß: die Seiten passen nicht in den Download-Speicher von 25344 Bytes"};
    case HexRefusal::NoEndRecord:
        return {"File invalid: no end-of-file record (file truncated)",
            "Datei ungültig: kein Dateiende-Datensatz (Datei abgeschnitten)"};
    case HexRefusal::NoData:
        return {"File invalid: no data records", "Datei ungültig: keine Datensätze mit Daten"};
    }
    return {"", ""};
}
