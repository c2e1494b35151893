/*
 * Imports contacts from a vCard or CSV file into an address folder, and exports the live entries
 * of folders as one vCard or CSV text. The format comes from the file's extension, or else from
 * its content. Entries with neither a name nor an e-mail are dropped, and an import stores either
 * every remaining entry or none.
 */
#include "addressbook/contacts_files.h"

#include "addressbook/address_store.h"
#include "addressbook/contacts_csv.h"
#include "addressbook/contacts_vcard.h"
#include "core/atomic_file.h"
#include "core/helpers.h"

namespace orv::addressbook {

ContactsFormat FormatOfContactsFile(const std::string& path, const std::string& text) {
    if (EndsWithNoCase(path, ".vcf") || EndsWithNoCase(path, ".vcard"))
        return ContactsFormat::VCard;
    if (EndsWithNoCase(path, ".csv")) return ContactsFormat::Csv;
    // Without a known extension, a "BEGIN:VCARD" anywhere in the text, in any case, picks vCard;
    // any other text goes to the CSV reader, which reports a header without Name or E-Mail
    // columns.
    return FindNoCase(text, "BEGIN:VCARD") != std::string::npos ? ContactsFormat::VCard
                                                                : ContactsFormat::Csv;
}

ContactsImport ImportContactsFile(const std::string& path, const std::string& folder) {
    ContactsImport result;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        result.error = "Cannot read \"" + path + "\".";
        return result;
    }
    std::vector<ABEntry> entries;
    if (FormatOfContactsFile(path, text) == ContactsFormat::VCard) {
        entries = ReadVCards(text);
    } else {
        CsvContacts csv = ReadContactsCsv(text);
        result.error = csv.error;
        entries = std::move(csv.entries);
    }
    // Filtering comes before the error check, and a CSV error then returns before anything is
    // stored, so a failed import adds nothing.
    std::erase_if(entries, [](const ABEntry& e) { return e.name.empty() && e.mail.empty(); });
    if (!result.error.empty()) return result;
    if (entries.empty()) {
        result.error = "\"" + path + "\" holds no contact with a name or an e-mail address.";
    } else if (entries.size() > static_cast<std::size_t>(FreeEntryCount(folder))) {
        result.error = FolderFullMessage(folder, entries.size());
    } else {
        result.added = static_cast<int>(AddABEntries(entries, folder).size());
    }
    return result;
}

std::string ContactsText(const std::vector<std::string>& folders, ContactsFormat format) {
    std::vector<ABEntry> entries;
    // An empty list means every folder, taken in AddressFolderNames order.
    for (const std::string& folder : folders.empty() ? AddressFolderNames() : folders) {
        for (NumberedEntry& numbered : ReadAddressFolder(folder))
            entries.push_back(std::move(numbered.entry));
    }
    return format == ContactsFormat::VCard ? WriteVCards(entries) : WriteContactsCsv(entries);
}

}  // namespace orv::addressbook
