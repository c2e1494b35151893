// A message list for tests: keeps its items in a vector and counts focus changes.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "store/store_views.h"

namespace orv::test {

// Items are appended as added. sortItems only counts its calls, so the order stays insertion
// order. A selected value of -1 means nothing is selected.
class RecordingList : public MessageListView {
  public:
    std::vector<MessageListItem> items;
    int selected = -1;
    int sorts = 0;
    int focuses = 0;

    void addItem(const MessageListItem& item) override { items.push_back(item); }
    void sortItems() override { ++sorts; }
    int itemCount() const override { return static_cast<int>(items.size()); }
    int indexOfKey(const std::string& key) const override {
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const MessageListItem& i) { return i.key == key; });
        // Linear search by key; returns -1 when no item has that key.
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }
    int selectedIndex() const override { return selected; }
    // Not bounds-checked, so the index must be valid. The selected index is not shifted after a
    // removal.
    void removeItem(int index) override { items.erase(items.begin() + index); }
    void selectItem(int index) override { selected = index; }
    void focus() override { ++focuses; }
};

}  // namespace orv::test
