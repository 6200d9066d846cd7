#pragma once
#include <QString>

// The settings file "KM7160.ini" in the start folder: one key per line with
// tab-separated fields, "'" quoting a field, ";" starting a comment. It carries
// the program-wide settings state (foundation/ProgramSettings.h) and the
// default instrument settings, so it lives beside the instrument object.
namespace modMain {

// Whether the settings file can carry the text so that it reads back
// unchanged; a text with "'" or a line end cannot be written, and the places
// where such a value is entered refuse it.
bool CanCarrySettingsText(const QString &text);

// StartFolder joined with "KM7160.ini".
QString SettingsFilePath();

// Reads the file, when it exists, into the settings state. Only the targets
// named by the lines read change. A line that cannot be applied (a number out
// of its target's range, a gas or slot number out of range, a line the
// tokenizer refuses) is skipped and logged; reading goes on with the next one.
// A program password still in the old scrambled form is replaced by its hash
// record and the file is written again at once, so it is read that way only
// once.
void ReadSettingsFile();

// Replaces the file with one written from the settings state (through a
// temporary file, so a failure leaves the old file whole). Returns false and
// fills *error when the file could not be written.
bool WriteSettingsFile(QString *error = nullptr);

// The old reversible scrambling of the password, kept to read old files:
// two characters per character, each carrying four bits plus 0x41.
QString ScrambleText(const QString &text);
QString UnscrambleText(const QString &text);

// The five gas types offered at start for the sensor slots (entries 1 to 8 of
// every slot emptied first).
void FillDefaultGasTypes();
// For each gas 1 to 4 whose full scale in the default instrument is 0 or not
// set, its default gas settings (with GasLocked false and FactAutoCal); gas 5
// gets GasDesit 1 when its full scale is 0 or not set.
void ApplyDefaultGasSettings();

} // namespace modMain
