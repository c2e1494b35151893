// The colours of the program's themed look, by the names the windows use for them.
#pragma once

#include <QColor>

namespace orv::ui::palette {

inline const QColor lilac{0x9F, 0x98, 0xFF};        // bars, frame pieces, column headers
inline const QColor redOrange{0xCF, 0x67, 0x60};    // window titles, second frame colour
inline const QColor peach{0xFF, 0xCB, 0x9C};        // OK/Cancel and most bar buttons
inline const QColor red{0xFF, 0x00, 0x00};          // delete buttons, unread messages
inline const QColor orange{0xFF, 0x8C, 0x00};       // the main title
inline const QColor lightOrange{0xFF, 0xBD, 0x7B};  // captions of some themed dialogs
inline const QColor link{0xF6, 0xD8, 0x76};         // prompts and links
inline const QColor disabled{0x40, 0x40, 0x40};     // a caption in this colour is disabled
inline const QColor caption{0x00, 0x00, 0x00};      // enabled caption on a bar button
inline const QColor background{0x00, 0x00, 0x00};
inline const QColor text{0xFF, 0xFF, 0xFF};  // trees and lists

}  // namespace orv::ui::palette
