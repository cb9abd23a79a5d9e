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

class QAbstractButton;
// The keys of a sheet or dialog: Enter (Return or the keypad's Enter) presses
// the confirming button when it is shown and enabled, Escape presses the
// cancelling one. Keys an input keeps for itself (a new line in a text view)
// stay there. A skinned confirming button is marked as the default. Either
// button may be null.
void CNSSetSheetButtons(QWidget* sheet, QAbstractButton* confirm, QAbstractButton* cancel);

class CNSFourImageButton;
class SkinButtonBase;
class QString;
// A text button of the dialogs, skinned with "Common_Button", its top-left
// corner at (x, y).
CNSFourImageButton* CNSMakeDialogButton(QWidget* parent, const QString& title, int x, int y);
// The small close cross in a dialog's top-right corner.
SkinButtonBase* CNSMakeCloseButton(QWidget* parent);
