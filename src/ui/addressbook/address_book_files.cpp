// Import and export of the address book window: address files (one address per line),
// vCard and CSV files in, the selected folder out as vCard or CSV.
#include "addressbook/address_entries.h"
#include "addressbook/address_store.h"
#include "addressbook/contacts_csv.h"
#include "addressbook/contacts_files.h"
#include "addressbook/contacts_vcard.h"
#include "core/atomic_file.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "ui/addressbook/address_book_window.h"

namespace orv::ui {
namespace {

const std::string kImportTitle = "Choose address file";
const std::string kImportHints =
    "The address file has to be a text file \r\nwith one address in each line";
const std::string kExportTitle = "Export contacts";
// The two filter types are separated by a NUL character; std::string keeps it, whereas a single
// literal would end there.
const std::string kExportTypes = std::string("vCard files (*.vcf)") + '\0' + "CSV files (*.csv)";

// vCards by name or content, CSV files with a header row naming their columns, else the
// address file rules (separator and columns guessed).
std::vector<addressbook::ABEntry> EntriesOfFile(const std::string& path, const std::string& text) {
    using addressbook::ContactsFormat;
    // The format check comes first, so a vCard is recognised whatever the file's extension.
    if (addressbook::FormatOfContactsFile(path, text) == ContactsFormat::VCard)
        return addressbook::ReadVCards(text);
    // CSV is tried only for a ".csv" name; when it reports an error, the file is read by the
    // address file rules instead.
    if (EndsWithNoCase(path, ".csv")) {
        addressbook::CsvContacts csv = addressbook::ReadContactsCsv(text);
        if (csv.error.empty()) return std::move(csv.entries);
    }
    return addressbook::ReadAddressFile(text);
}

}  // namespace

void AddressBookWindow::importClick() {
    const std::string path = chooseFile(kImportTitle, "All files (*.*)", false, kImportHints);
    if (!path.empty()) importFile(path);
}

void AddressBookWindow::importFile(const std::string& path) {
    const std::string folder = selectedFolder();
    if (folder.empty()) return;
    Procedure proc;
    proc.run([&] {
        std::string text;
        proc.step([&] {
            // A failed read throws with the path and the last error, inside a step of the
            // procedure.
            if (!ReadWholeFile(path, text)) ThrowLastError(path);
        });
        std::vector<addressbook::ABEntry> entries = EntriesOfFile(path, text);
        // Entries with neither a name nor an address are dropped, so blank lines add nothing.
        std::erase_if(entries, [](const addressbook::ABEntry& e) {
            return e.name.empty() && e.mail.empty();
        });
        if (!entries.empty()) addressbook::AddABEntries(entries, folder);
    });
    // The folder is read again whether or not anything was added.
    showEntries(folder);
}

void AddressBookWindow::exportClick() {
    const std::string folder = selectedFolder();
    if (folder.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    std::string path = chooseFile(kExportTitle, kExportTypes, true, "");
    if (path.empty()) return;
    const bool csv = EndsWithNoCase(path, ".csv");
    // Only a ".csv" ending selects CSV; any other name is written as vCard and gets ".vcf"
    // appended unless it already ends so. For example, "list.txt" becomes "list.txt.vcf".
    if (!csv && !EndsWithNoCase(path, ".vcf")) path += ".vcf";
    const auto format = csv ? addressbook::ContactsFormat::Csv : addressbook::ContactsFormat::VCard;
    Procedure proc;
    proc.run([&] {
        proc.step(
            [&] { WriteFileAtomically(path, addressbook::ContactsText({folder}, format), 0644); });
        ProgSound(sound::kWorkDone);
    });
}

}  // namespace orv::ui
