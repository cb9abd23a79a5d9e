#pragma once

class QWidget;

// Window-modal sheets: a frameless window shown over its parent window,
// centred across it and hanging from its top edge; without a parent window
// it is shown as a plain window centred on the first screen's visible area.
void CNSBeginSheet(QWidget* sheet, QWidget* parentWindow);
void CNSEndSheet(QWidget* sheet);
// Screen placement helpers for the toolkit's free windows, on the first
// screen's visible area: origin (x, y) measured from its bottom-left corner.
void CNSPlaceOnFirstScreen(QWidget* window, double x, double y);
// The first screen's visible area in Qt coordinates.
class QRect;
QRect CNSFirstScreenVisibleArea();

class CNSFourImageButton;
class SkinButtonBase;
class QString;
// A text button of the dialogs, skinned with "Common_Button", its top-left
// corner at (x, y).
CNSFourImageButton* CNSMakeDialogButton(QWidget* parent, const QString& title, int x, int y);
// The small close cross in a dialog's top-right corner.
SkinButtonBase* CNSMakeCloseButton(QWidget* parent);
