// A test-only view of where things are on the screen: with ORV_WIDGET_GEOMETRY_FILE set, the
// program writes the screen rectangles of its visible named widgets, open menu items and list
// rows to that file whenever they change, so a test that drives it with real pointer and key
// events knows where to point. The file is only written, never read: it is no input path.
#pragma once

namespace orv::ui {

// Starts the writing when the variable names a file; does nothing otherwise.
void StartWidgetGeometryDump();

}  // namespace orv::ui
