#pragma once

#include <QRectF>
#include <QSize>

// The scroll-bar picture sheet "ScrollBar.png": where each piece lies, in
// the sheet's own coordinates (origin bottom-left). The skin generator draws
// the sheet from this table and the scroll bar cuts it by the same table.
struct SkinScrollBarSheet {
    enum Piece {
        HorizontalKnobStart,
        HorizontalKnobMiddle,
        HorizontalKnobEnd,
        HorizontalTrack,
        LeftArrow,
        RightArrow,
        VerticalKnobStart,
        VerticalKnobMiddle,
        VerticalKnobEnd,
        VerticalTrack,
        DownArrow,
        UpArrow,
    };
    static constexpr int kPieceCount = UpArrow + 1;

    static constexpr QSize sheetSize() { return QSize(64, 96); }

    static constexpr QRectF pieceSource(Piece piece)
    {
        switch (piece) {
        case HorizontalKnobStart:
            return {0, 0, 8, 16};
        case HorizontalKnobMiddle:
            return {8, 0, 8, 16};
        case HorizontalKnobEnd:
            return {16, 0, 8, 16};
        case HorizontalTrack:
            return {26, 0, 4, 16};
        case LeftArrow:
            return {0, 16, 16, 16};
        case RightArrow:
            return {0, 32, 16, 16};
        case VerticalKnobStart:
            return {32, 72, 16, 8};
        case VerticalKnobMiddle:
            return {32, 80, 16, 8};
        case VerticalKnobEnd:
            return {32, 88, 16, 8};
        case VerticalTrack:
            return {48, 88, 16, 8};
        case DownArrow:
            return {0, 80, 16, 16};
        case UpArrow:
            return {16, 80, 16, 16};
        }
        return {};
    }
};
