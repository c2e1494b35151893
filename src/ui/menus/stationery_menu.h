// The New Message menu (mnuStationaries), shown by a right click on "New Msg": a new message
// in plain text, in the program's HTML colours, in standard colours or on a stationery page
// from the stationery folder, from a chosen file or from a web address. The main window opens
// the compose window with the start chosen here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/menus/file_choice.h"
#include "ui/menus/themed_menu.h"

namespace orv::ui {

// What a new compose window starts with.
struct NewMessageStart {
    enum class Kind {
        PlainText,       // the plain text box, with `body` when given
        ProgramColors,   // HTML in the program's own colours
        StandardColors,  // HTML black on white
        Page,            // the stationery page at `page` (a file's path or a URL)
    };
    Kind kind = Kind::PlainText;
    std::string page;
    std::string body;
    // The window's signature choice set to its first entry (a chosen file or address).
    bool firstSignature = false;

    bool operator==(const NewMessageStart&) const = default;
};

class StationeryMenu : public ThemedMenu {
    Q_OBJECT

  public:
    // At most this many stationery items are shown, "HTML: &Standard colors" included; the
    // others are offered by "&All stationaries...".
    static constexpr int kMaxVisibleStationeries = 20;

    StationeryMenu(std::function<void(const NewMessageStart&)> openNewMessage, QWidget* parent);

    // The first call lists the stationery folder's pages; every call chooses the default item
    // from the settings "StandardHTML" and "StandardStationary".
    void prepare();
    QAction* defaultItem() const;
    // The stationery items: item 0 "HTML: &Standard colors", then one per page.
    const std::vector<QAction*>& stationeryItems() const { return stationeries_; }

    // The file dialog of "Choose &file...".
    FileChooser chooseFile;

  private:
    void loadStationeryList();
    void addStationery(const std::string& path, const std::string& name);
    // Lists the item among the stationery items; choosing it opens its stationery.
    void keepStationery(QAction* stationery);
    void openStationery(const QAction* item);
    void allStationariesClick();
    void chooseFileClick();
    void chooseUrlClick();

    std::function<void(const NewMessageStart&)> openNewMessage_;
    std::vector<QAction*> stationeries_;
    QAction* defaultItem_ = nullptr;
    bool listed_ = false;
};

}  // namespace orv::ui
