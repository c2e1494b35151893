#include "store/store_views.h"

namespace orv {

StoreViewSlots& StoreViews() {
    // Created on the first call; every caller shares this one instance.
    static StoreViewSlots slots;
    return slots;
}

}  // namespace orv
