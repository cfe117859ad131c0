#ifndef POPUPWINDOW_H
#define POPUPWINDOW_H

class QWidget;

// A window of the settings that opens over the screen it was opened from:
// owned by that screen's window and kept above it, centred on it, and
// closed by Escape.
namespace PopupWindow {

void showOver(QWidget *popup, QWidget *opener);

} // namespace PopupWindow

#endif // POPUPWINDOW_H
