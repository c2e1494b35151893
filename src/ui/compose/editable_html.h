// A message taken into the HTML editor reads no file and reaches no place the user did not
// choose: the editor may read the message's own pictures (the program's temporary files in
// the data folder), the pictures of a stationery the user chose and the files the user picked
// in a file dialog; the document loses what would take the editor elsewhere. Qt-free.
#pragma once

#include <set>
#include <string>

namespace orv::ui {

// The local files the HTML editor may read.
struct EditorFiles {
    std::string dataFolder;        // the program's temporary files ("~OV...") lie right in it
    std::string stationeryFolder;  // the folder of a stationery the user chose, "" for none
    std::set<std::string> chosen;  // files the user picked, as absolute paths

    // A file the user picked.
    void choose(const std::string& path);
    // True for an absolute path, taken as written ("." and ".." resolved), that names one of
    // these files.
    bool mayRead(const std::string& path) const;
};

// The document without "<meta http-equiv=refresh>" and "<base>" tags, and with every local
// picture reference emptied whose file the editor may not read (folder is the document's
// folder, against which relative references count).
std::string EditableHTML(std::string html, const std::string& folder, const EditorFiles& files);

}  // namespace orv::ui
