#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// Text attributes for drawing a string into a picture.
struct CNSTextAttributes {
    QFont font;
    QColor foregroundColor = Qt::black;
};

// Small drawing, control, geometry and timer helpers shared by the toolkit and
// the pages. Class methods only; nothing here keeps state except the picture
// cache behind imageNamed.
//
// Geometry: the pages describe frames the way the skin was laid out, with the
// origin at the bottom-left corner of the parent and y growing upwards. These
// helpers are the one place where such a frame becomes a Qt rectangle.
class CommonFunction {
public:
    CommonFunction() = delete;

    // --- geometry -----------------------------------------------------------
    // A bottom-left-origin frame inside a parent of the given height, as a Qt
    // (top-left origin) rectangle. The same mapping serves picture coordinates.
    static QRectF qtRectFromFrame(const QRectF& frame, qreal parentHeight)
    {
        return QRectF(frame.x(), parentHeight - frame.y() - frame.height(), frame.width(),
                      frame.height());
    }
    // The inverse: a Qt rectangle as a bottom-left-origin frame.
    static QRectF frameFromQtRect(const QRectF& rect, qreal parentHeight)
    {
        return qtRectFromFrame(rect, parentHeight);
    }
    // Places the widget at the frame inside its parent (a widget without a
    // parent takes the frame as it stands).
    static void setFrame(QWidget* widget, const QRectF& frame);
    // The widget's frame inside its parent, bottom-left origin.
    static QRectF frame(const QWidget* widget);
    // The font of the given size in points of the skin (one point a pixel).
    static QFont fontOfSize(qreal size, bool bold = false, const QString& family = QString());

    // --- pictures -------------------------------------------------------------
    // A bundle picture by name; ".png", ".PNG" or no extension all find the
    // same file. A null image when there is none. Loaded once and kept.
    static QImage imageNamed(const QString& name);
    // Picture i of a four-state strip: W / 4 by H from x = (i - 1) * W / 4,
    // transparent where the source lies outside the strip (i = 0). A null
    // image without a strip.
    static QImage cutImage(const QImage& strip, int i);
    // [transparent, quarter 1, quarter 2, quarter 3]; empty without a strip.
    static QList<QImage> splitFourImageToArray(const QImage& strip);
    // The picture mirrored left to right.
    static QImage flipImage(const QImage& image);

    enum class Ordering { Below, Above };
    // Adds a picture view of the picture's size at the point (bottom-left
    // origin) to the view, above every other subview.
    static QLabel* addImage(const QImage& image, QWidget* view, const QPointF& position);
    // As above, ordered above or below the relative view (or all subviews).
    static QLabel* addImage(const QImage& image, QWidget* view, const QPointF& position,
                            Ordering positioned, QWidget* relativeTo);
    // Sizes the view to the picture at origin (0, 0) and puts a picture view
    // below all its subviews.
    static QWidget* addImageView(QWidget* view, const QImage& bgImage);

    // --- controls -------------------------------------------------------------
    // Stops the timer when it still runs, lets it go and clears the reference.
    static void releaseTimer(QTimer*& timer);
    // Enables or disables every item of the pop-up button.
    static void setEnablePopupButton(QComboBox* popupButton, bool enable);
    static void setTextBold2Button(QAbstractButton* button);
    static void setTextColor2Button(QAbstractButton* button, const QColor& color);
    // Number of SMS parts the text needs.
    static int GetSegmentCountOfMessage(const QString& text);
    static void createLabelObject(QLabel*& label, const QColor& textColor, const QRectF& rect,
                                  QWidget* parent = nullptr);
    static void createEditObject(QLineEdit*& edit, const QRectF& rect, QWidget* parent = nullptr);
    static void createButtonObject(QPushButton*& button, const QString& image,
                                   const QString& alternageImage, const QRectF& rect,
                                   QWidget* parent = nullptr);
    // Draws the string into the picture at the point (bottom-left origin of
    // the text); in button-image mode once into each quarter of the strip.
    static void fixTitle(const QString& title, QImage& image, bool inButtonImageMode,
                         const QPointF& atPoint, const CNSTextAttributes& withAttributes);
    static bool isFileExist(const QString& fileName, const QString& atPath);
};
