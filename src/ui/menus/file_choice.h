// The file dialog as the menu commands ask for it. A menu holds a chooser that shows the
// themed file dialog; a test puts in its own chooser, which sees the request and answers.
#pragma once

#include <functional>
#include <string>
#include <utility>

class QWidget;

namespace orv::ui {

struct FileChoice {
    FileChoice() = default;
    // A file to load.
    FileChoice(std::string title, std::string fileTypes, std::string hints)
        : title(std::move(title)), fileTypes(std::move(fileTypes)), hints(std::move(hints)) {}
    // A file to save, under the proposed name.
    static FileChoice Saving(std::string title, std::string fileTypes, std::string fileName) {
        FileChoice choice(std::move(title), std::move(fileTypes), {});
        choice.save = true;
        choice.fileName = std::move(fileName);
        return choice;
    }

    std::string title;
    // The file types, each a description followed by its pattern in parentheses, separated
    // by the character of code 0.
    std::string fileTypes;
    std::string hints;
    bool save = false;     // save mode: the name may be new, an existing file asks first
    std::string fileName;  // the name proposed in save mode
};

// The file types of the commands that open or save a message file.
inline const std::string kEmailFileTypes =
    std::string("E-Mail files (*.eml)") + '\0' + "All files (*.*)";

// Returns the chosen file's path, "" when cancelled.
using FileChooser = std::function<std::string(const FileChoice&)>;

// A chooser that shows the themed file dialog modally over the owner.
FileChooser ThemedFileChooser(QWidget* owner);

}  // namespace orv::ui
