#include "ui/desktop/desktop_registration.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

constexpr int kXdgMimeTimeoutMs = 5000;

// A run in a data folder of its own (the demo, tests, a second set of mail) leaves the
// desktop's registration to the user's usual program.
bool RunsInOwnDataFolder() {
    const char* home = std::getenv("ORVAN_MAIL_HOME");
    return home && *home;
}

std::string ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    QFile file(FromPath(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// One argument of an entry's Exec line: quoted, with the characters the quoting reserves
// escaped and "%" doubled (it starts field codes), then escaped again as a desktop entry
// string.
std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The desktop's default handler of a type, as xdg-mime reports it ("" when unknown).
std::string DefaultHandler(const std::string& type) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(type)});
    if (!query.waitForFinished(kXdgMimeTimeoutMs)) return {};
    return query.readAllStandardOutput().trimmed().toStdString();
}

void SetDefaultHandler(const std::string& type) {
    QProcess::execute(QStringLiteral("xdg-mime"),
                      {QStringLiteral("default"), QString::fromStdString(kDesktopEntryName),
                       QString::fromStdString(type)});
}

// Asks one question when the desktop names another handler for the type. "No" stores the
// check box in "CheckStandard"; "Yes" leaves it alone.
void AskFor(const std::string& type, const std::string& prompt) {
    if (DefaultHandler(type) == kDesktopEntryName) return;
    const std::string answer =
        OrvMsgBox(prompt, "Yes;No", "ORVAN Mail", ExtraControl::CheckBox, "Don't ask me again");
    if (AnswerButton(answer) == 1) {
        SetDefaultHandler(type);
        return;
    }
    WriteSetting(setting::kCheckStandard, AnswerValue(answer) != "1");
}

// Whether the text is an entry of the form DesktopEntryText writes, for whatever executable.
bool IsWrittenEntry(const std::string& text) {
    const std::string blank = DesktopEntryText("");
    const std::size_t execStart = blank.find("Exec=") + std::string("Exec=").size();
    const std::string head = blank.substr(0, execStart);
    const std::string tail = blank.substr(execStart + ExecArgument("").size());
    return text.size() > head.size() + tail.size() && text.starts_with(head) &&
           text.ends_with(tail);
}

// The user's entry, when this program wrote it, shadows the installed one: it goes.
void RemoveWrittenEntry(const std::string& path, const std::string& installed) {
    std::error_code ec;
    if (std::filesystem::equivalent(path, installed, ec) || !IsWrittenEntry(ReadWholeFile(path)))
        return;
    std::filesystem::remove(path, ec);
    if (ec) throw ErrorFromSystemError(ec, path);
}

void WriteEntry(const std::string& path, const std::string& text) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw ErrorFromSystemError(ec, folder);
    QFile file(FromPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw ProgramError(err::PathFileAccessError, "Path/File access error: " + path);
    }
    file.write(QByteArray::fromStdString(text));
}

}  // namespace

std::string InstalledDesktopEntry(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path share =
        fs::weakly_canonical(fs::path(executablePath).parent_path() / "../share", ec);
    const fs::path entry = share / "applications" / kDesktopEntryName;
    if (ec || !fs::is_regular_file(entry, ec)) return {};
    const QStringList read = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& folder : read) {
        if (fs::equivalent(ToPath(folder), share, ec)) return entry.string();
    }
    return {};
}

std::string DesktopEntryPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ToPath(folder) + "/applications/" + kDesktopEntryName;
}

std::string DesktopEntryText(const std::string& executablePath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=ORVAN Mail\n"
           "Comment=Read and write e-mail\n"
           "Exec=" +
           ExecArgument(executablePath) +
           " %u\n"
           "Terminal=false\n"
           "Categories=Network;Email;\n"
           "MimeType=" +
           kMailtoType + ";" + kMessageFileType + ";\n";
}

void RegisterAsMailClientFor(const std::string& executablePath) {
    if (RunsInOwnDataFolder()) return;
    Procedure proc;
    proc.run([&] {
        const std::string path = DesktopEntryPath();
        const std::string installed = InstalledDesktopEntry(executablePath);
        if (!installed.empty()) {
            proc.step([&] { RemoveWrittenEntry(path, installed); });
            return;
        }
        const std::string text = DesktopEntryText(executablePath);
        if (ReadWholeFile(path) == text) return;
        proc.step([&] { WriteEntry(path, text); });
    });
}

void RegisterAsMailClient() {
    RegisterAsMailClientFor(ExecutablePath());
}

void AskToBecomeStandard() {
    if (RunsInOwnDataFolder() || !ReadSetting(setting::kCheckStandard)) return;
    AskFor(kMailtoType,
           "ORVAN Mail is not your standard e-mail client. Do you want to set it to your standard "
           "mail client?");
    AskFor(kMessageFileType,
           "ORVAN Mail is not the standard program for *.eml files. Do you want to set that?");
}

}  // namespace orv::ui
