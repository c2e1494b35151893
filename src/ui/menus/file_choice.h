// The file dialog as the menu commands ask for it. A menu holds a chooser that shows the
// themed file dialog; a test puts in its own chooser, which sees the request and answers.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace orv::ui {

struct FileChoice {
    std::string title;
    // The file types, each a description followed by its pattern in parentheses, separated
    // by the character of code 0.
    std::string fileTypes;
    std::string hints;
};

// Returns the chosen file's path, "" when cancelled.
using FileChooser = std::function<std::string(const FileChoice&)>;

// A chooser that shows the themed file dialog modally over the owner, loading one file.
FileChooser ThemedFileChooser(QWidget* owner);

}  // namespace orv::ui
