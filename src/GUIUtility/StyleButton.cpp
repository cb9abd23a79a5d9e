/*
 * Titles buttons by setting the text and then its colour, and gives labels plain, black text on
 * construction.
 */
#include "StyleButton.h"

#include "CommonFunction.h"

void StyleButton::setTitle(const QString& title)
{
    setText(title);
    setTextColor(Qt::black);
}

void StyleButton::setTextColor(const QColor& color)
{
    CommonFunction::setTextColor2Button(this, color);
}

StyleLable::StyleLable(QWidget* parent) : QLabel(parent)
{
    // Markup in the text is shown literally.
    setTextFormat(Qt::PlainText);
    awakeFromNib();
}

void StyleLable::awakeFromNib()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}
