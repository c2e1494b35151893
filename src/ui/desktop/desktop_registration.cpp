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

}  // namespace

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

void RegisterAsMailClient() {
    if (RunsInOwnDataFolder()) return;
    Procedure proc;
    proc.run([&] {
        const std::string path = DesktopEntryPath();
        const std::string text = DesktopEntryText(ExecutablePath());
        if (ReadWholeFile(path) == text) return;
        proc.step([&] {
            const std::string folder = std::filesystem::path(path).parent_path().string();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec) throw ErrorFromSystemError(ec, folder);
            QFile file(FromPath(path));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                throw ProgramError(err::PathFileAccessError, "Path/File access error: " + path);
            }
            file.write(QByteArray::fromStdString(text));
        });
    });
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
