/*
 * Builds and places widgets, and loads, cuts, mirrors and letters pictures, for pages that measure
 * from the bottom-left corner. The create helpers and addImage make a widget and hand it to
 * setFrame, which reads the parent's current height, so a parent needs its final size before its
 * children are placed; nothing here moves them again when it is resized. Button pictures come
 * through imageNamed, whose cache outlives the calls, while strips are taken apart by cutImage one
 * quarter at a time.
 */
#include "CommonFunction.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

#include "Bundle.h"
#include "CStringUtility.h"

void CommonFunction::setFrame(QWidget* widget, const QRectF& frame)
{
    if (widget == nullptr)
        return;
    QRectF rect = frame;
    // Only a child is measured against its parent's height; a window's geometry is in screen
    // coordinates and is taken as it stands. In a parent 200 high, the frame (10, 20, 100, 30)
    // lands at y = 200 - 20 - 30 = 150.
    if (QWidget* parent = widget->parentWidget(); parent != nullptr && !widget->isWindow())
        rect = qtRectFromFrame(frame, parent->height());
    widget->setGeometry(rect.toRect());
}

QRectF CommonFunction::frame(const QWidget* widget)
{
    if (widget == nullptr)
        return {};
    // The geometry holds whole pixels, so a fractional frame given to setFrame comes back rounded.
    QRectF rect = widget->geometry();
    if (const QWidget* parent = widget->parentWidget(); parent != nullptr && !widget->isWindow())
        return frameFromQtRect(rect, parent->height());
    return rect;
}

QFont CommonFunction::fontOfSize(qreal size, bool bold, const QString& family)
{
    QFont font;
    if (!family.isEmpty())
        font.setFamilies({family});
    // Qt accepts only a pixel size above zero: 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(bold);
    return font;
}

QImage CommonFunction::imageNamed(const QString& name)
{
    // Main thread only, like every picture user.
    static QHash<QString, QImage> cache;
    // The cache key is the name without its extension, so "a.png" and "a" share one entry.
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.isEmpty())
        return {};
    // The copy returned shares its pixels with the cache entry until one of them is written to.
    // QImage then detaches, so drawing a title into the copy leaves the cached picture as it was.
    if (auto it = cache.constFind(base); it != cache.constEnd())
        return *it;
    QString path;
    for (const char* ext : {"png", "PNG"}) {
        path = platform::Bundle::pathForResource(base, QString::fromLatin1(ext));
        if (!path.isEmpty())
            break;
    }
    if (path.isEmpty())
        path = platform::Bundle::pathForResource(base, QString());
    QImage image;
    if (!path.isEmpty() && image.load(path))
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A failed lookup or load is not remembered, so the next call for that name searches again.
    if (!image.isNull())
        cache.insert(base, image);
    return image;
}

// Draws one quarter onto a blank picture of its size. In a strip 80 wide, i = 2 takes x = 20 to
// 39, while i = 0 means x = -20 to -1 and i = 5 means x = 80 to 99; both miss the strip and leave
// the result transparent.
QImage CommonFunction::cutImage(const QImage& strip, int i)
{
    if (strip.isNull())
        return {};
    // Integer division: a strip 83 wide has quarters of 20, and its last 3 columns belong to none.
    // A width below 4 makes the quarter 0 and the result a null image.
    const int quarter = strip.width() / 4;
    const int height = strip.height();
    if (quarter <= 0 || height <= 0)
        return {};
    QImage out(quarter, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // Source rectangle ((i - 1) * W / 4, 0, W / 4, H); outside the strip nothing is drawn.
    const QRect source((i - 1) * quarter, 0, quarter, height);
    const QRect inside = source.intersected(strip.rect());
    if (!inside.isEmpty())
        painter.drawImage(inside.topLeft() - source.topLeft(), strip, inside);
    return out;
}

QList<QImage> CommonFunction::splitFourImageToArray(const QImage& strip)
{
    QList<QImage> out;
    if (strip.isNull())
        return out;
    // i starts at 0, so the blank picture comes first and the strip's fourth quarter is not in the
    // list.
    for (int i = 0; i < 4; ++i)
        out.append(cutImage(strip, i));
    return out;
}

QImage CommonFunction::flipImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // x becomes width - x. The factor -1 alone would put the picture left of the canvas; the shift
    // by the width brings it back, so in a picture 10 wide column 0 lands in column 9.
    painter.setTransform(QTransform(-1, 0, 0, 1, image.width(), 0));
    painter.drawImage(0, 0, image);
    return out;
}

QLabel* CommonFunction::addImage(const QImage& image, QWidget* view, const QPointF& position)
{
    return addImage(image, view, position, Ordering::Above, nullptr);
}

QLabel* CommonFunction::addImage(const QImage& image, QWidget* view, const QPointF& position,
                                 Ordering positioned, QWidget* relativeTo)
{
    if (view == nullptr)
        return nullptr;
    auto* imageView = new QLabel(view);
    imageView->setPixmap(QPixmap::fromImage(image));
    setFrame(imageView, QRectF(position, QSizeF(image.size())));
    // A relative view with another parent has no place in this stacking order, so it is ignored
    // and the picture goes above or below all the others.
    if (relativeTo != nullptr && relativeTo->parentWidget() == view) {
        if (positioned == Ordering::Below) {
            imageView->stackUnder(relativeTo);
        } else {
            // Just above the relative view: under whatever lies above it.
            imageView->raise();
            // Qt keeps child widgets in stacking order, lowest first. With A, R, B and the new
            // label N, the first widget after R is B, and N goes under it: A, R, N, B. If R was
            // topmost, N stays where raise put it. The loop must end after stackUnder, which
            // reorders the very list being walked.
            const QObjectList& children = view->children();
            bool past = false;
            for (QObject* child : children) {
                if (child == relativeTo) {
                    past = true;
                    continue;
                }
                auto* sibling = qobject_cast<QWidget*>(child);
                if (past && sibling != nullptr && sibling != imageView) {
                    imageView->stackUnder(sibling);
                    break;
                }
            }
        }
    } else if (positioned == Ordering::Below) {
        imageView->lower();
    } else {
        imageView->raise();
    }
    // A child added to a view that is already visible stays hidden until it is shown.
    imageView->show();
    return imageView;
}

QWidget* CommonFunction::addImageView(QWidget* view, const QImage& bgImage)
{
    if (view == nullptr)
        return nullptr;
    setFrame(view, QRectF(QPointF(0, 0), QSizeF(bgImage.size())));
    auto* imageView = new QLabel(view);
    imageView->setPixmap(QPixmap::fromImage(bgImage));
    // No conversion is needed: the view has just taken the picture's size, so the label fills it
    // from either corner.
    imageView->setGeometry(QRect(QPoint(0, 0), bgImage.size()));
    imageView->lower();
    imageView->show();
    return view;
}

void CommonFunction::releaseTimer(QTimer*& timer)
{
    if (timer == nullptr)
        return;
    // The deletion waits for the event loop, and a timer still running could fire once more before
    // that.
    if (timer->isActive())
        timer->stop();
    // Later, not now: the caller may be inside the timer's own timeout.
    timer->deleteLater();
    timer = nullptr;
}

void CommonFunction::setEnablePopupButton(QComboBox* popupButton, bool enable)
{
    if (popupButton == nullptr)
        return;
    // Only a standard item model has items to switch, and it is a combo box's default; with
    // another model the call changes nothing.
    auto* model = qobject_cast<QStandardItemModel*>(popupButton->model());
    if (model == nullptr)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (QStandardItem* item = model->item(row))
            item->setEnabled(enable);
    }
}

void CommonFunction::setTextBold2Button(QAbstractButton* button)
{
    if (button != nullptr)
        button->setFont(fontOfSize(14.0, true));
}

void CommonFunction::setTextColor2Button(QAbstractButton* button, const QColor& color)
{
    if (button == nullptr)
        return;
    // Starting from the button's own palette keeps its other colours.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    button->update();
}

int CommonFunction::GetSegmentCountOfMessage(const QString& text)
{
    // The whole text, however long (the counter takes its length).
    int remaining = 0;
    int parts = 0;
    int used = 0;
    int capacity = 0;
    // The length counts UTF-16 units, so a character beyond 0xFFFF counts as two. Of the four
    // results only the parts are used.
    GetMessageInfo(reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), remaining,
                   parts, used, capacity);
    return parts;
}

void CommonFunction::createLabelObject(QLabel*& label, const QColor& textColor,
                                       const QRectF& rect, QWidget* parent)
{
    // The previous value of the reference is overwritten, not deleted. Without a parent the caller
    // owns the new label.
    label = new QLabel(parent);
    // Text such as "<b>" is shown as typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    label->setPalette(palette);
    setFrame(label, rect);
}

void CommonFunction::createEditObject(QLineEdit*& edit, const QRectF& rect, QWidget* parent)
{
    edit = new QLineEdit(parent);
    edit->setReadOnly(false);
    edit->setAutoFillBackground(true);
    setFrame(edit, rect);
}

void CommonFunction::createButtonObject(QPushButton*& button, const QString& image,
                                        const QString& alternageImage, const QRectF& rect,
                                        QWidget* parent)
{
    button = new QPushButton(parent);
    setFrame(button, rect);
    if (image.isEmpty())
        return;
    QIcon icon;
    const QImage normal = imageNamed(image);
    if (!normal.isNull())
        icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal, QIcon::Off);
    // The On picture is the one a checked button shows. An empty name gives a null image, and the
    // button then has the normal picture alone.
    const QImage alternate = imageNamed(alternageImage);
    if (!alternate.isNull())
        icon.addPixmap(QPixmap::fromImage(alternate), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    // The style's default icon size would otherwise shrink a larger picture.
    if (!normal.isNull())
        button->setIconSize(normal.size());
}

void CommonFunction::fixTitle(const QString& title, QImage& image, bool inButtonImageMode,
                              const QPointF& atPoint, const CNSTextAttributes& withAttributes)
{
    if (image.isNull() || title.isEmpty())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(withAttributes.font);
    painter.setPen(withAttributes.foregroundColor);
    const QFontMetricsF metrics(withAttributes.font);
    const QSizeF textSize(metrics.horizontalAdvance(title), metrics.height());
    const int times = inButtonImageMode ? 4 : 1;
    for (int k = 0; k < times; ++k) {
        // The title keeps its offset within each quarter: with a strip 80 wide and x = 5 it is
        // drawn at 5, 25, 45 and 65.
        const QPointF origin(atPoint.x() + k * image.width() / 4.0, atPoint.y());
        // In a picture 30 high, y = 5 and a text height of 12 put the top of the box at 30 - 5 -
        // 12 = 13.
        const QRectF box = qtRectFromFrame(QRectF(origin, textSize), image.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    }
}

bool CommonFunction::isFileExist(const QString& fileName, const QString& atPath)
{
    // A directory of that name counts as existing too.
    return QFileInfo::exists(atPath + QLatin1Char('/') + fileName);
}
