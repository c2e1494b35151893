// contacts: the address folders listed, and contacts moved in and out as vCard or CSV.
#include "cli/command_contacts.h"

#include "addressbook/address_folders.h"
#include "addressbook/address_store.h"
#include "addressbook/contacts_files.h"
#include "core/atomic_file.h"
#include "core/helpers.h"

namespace orv::cli {

namespace {

using addressbook::ContactsFormat;

// A missing argument at index falls back to the main folder; a given one must be non-empty and a
// valid name. Existence is not checked here, which leaves import free to create a missing folder.
std::string FolderArgument(const Args& args, std::size_t index) {
    if (args.size() <= index) return addressbook::kMainFolder;
    const std::string& folder = args[index];
    if (folder.empty() || !addressbook::IsValidFolderName(folder))
        throw UsageError("\"" + folder + "\" cannot be an address folder name");
    return folder;
}

// Used by list and export only; import does not call it.
void RequireFolder(const std::string& folder) {
    if (!addressbook::AddressFolderExists(folder))
        throw CliError("no address folder \"" + folder + "\"");
}

// Prints the folder name, then one line per entry indented by two blanks: number, name and mail,
// separated by tabs.
void ListFolder(const std::string& folder, CliIo& io) {
    io.out << folder << "\n";
    for (const addressbook::NumberedEntry& e : addressbook::ReadAddressFolder(folder))
        io.out << "  " << e.number << "\t" << e.entry.name << "\t" << e.entry.mail << "\n";
}

// The suffix test ignores case, so "Book.VCF" gives vCard. Any other ending is a usage error,
// raised before anything is written.
ContactsFormat ExportFormat(const std::string& file) {
    if (EndsWithNoCase(file, ".vcf") || EndsWithNoCase(file, ".vcard"))
        return ContactsFormat::VCard;
    if (EndsWithNoCase(file, ".csv")) return ContactsFormat::Csv;
    throw UsageError("the file name must end with .vcf or .csv");
}

// With no arguments sub is empty and falls through to the usage error. The size checks are part of
// each branch, so for example "list a b" also ends there.
void RunContacts(const Args& args, CliIo& io) {
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "list" && args.size() <= 2) {
        if (args.size() == 2) {
            const std::string folder = FolderArgument(args, 1);
            RequireFolder(folder);
            ListFolder(folder, io);
        } else {
            for (const std::string& folder : addressbook::AddressFolderNames())
                ListFolder(folder, io);
        }
    } else if (sub == "export" && (args.size() == 2 || args.size() == 3)) {
        // The file name's format is checked before the folder, so a bad suffix fails first.
        const ContactsFormat format = ExportFormat(args[1]);
        // Left empty when no FOLDER is given, which, as the help text says, exports every folder.
        std::vector<std::string> folders;
        if (args.size() == 3) {
            folders.push_back(FolderArgument(args, 2));
            RequireFolder(folders.back());
        }
        const std::string text = addressbook::ContactsText(folders, format);
        // The export is written atomically with mode 0644.
        WriteFileAtomically(args[1], text, 0644);
        io.out << "Exported the address book to " << args[1] << "\n";
    } else if (sub == "import" && (args.size() == 2 || args.size() == 3)) {
        const std::string folder = FolderArgument(args, 2);
        const addressbook::ContactsImport result = addressbook::ImportContactsFile(args[1], folder);
        // A non-empty error text fails the command. Otherwise the added count is reported.
        if (!result.error.empty()) throw CliError(result.error);
        io.out << "Imported " << result.added << " contact(s) into " << folder << "\n";
    } else {
        throw UsageError(
            "contacts takes list [FOLDER], export FILE [FOLDER] or import FILE "
            "[FOLDER]");
    }
}

}  // namespace

const Command& ContactsCommand() {
    static const Command command{
        "contacts", "the address book: list, import and export contacts",
        "Usage: orvmail-cli contacts list [FOLDER]\n"
        "       orvmail-cli contacts export FILE [FOLDER]\n"
        "       orvmail-cli contacts import FILE [FOLDER]\n"
        "\n"
        "list prints every address folder (or FOLDER) with its entries: record number, name\n"
        "and e-mail address, separated by tabs.\n"
        "export writes the entries of every folder (or of FOLDER) into FILE: a vCard 3.0 file\n"
        "when its name ends with .vcf, a CSV file with the header row\n"
        "\"Name,E-Mail,Address,Phone,Mobile,Comments\" when it ends with .csv (UTF-8).\n"
        "import adds the contacts of FILE to FOLDER (\"Main\" when not given; created when\n"
        "missing): vCard 2.1, 3.0 or 4.0, or CSV with a header row naming its columns.\n",
        RunContacts};
    return command;
}

}  // namespace orv::cli
