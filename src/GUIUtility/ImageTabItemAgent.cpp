/*
 * Gathers the data of one tab so that it can be handed over as a single object. The shorter
 * constructors delegate to the first one, filling what they lack with a null image, target or
 * action. Page and target are held by guarded pointers and are not owned.
 */
#include "ImageTabItemAgent.h"

// The one constructor that sets the members itself. The action is copied; the mouse-enter image
// stays null until its setter is called.
ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QImage& tabImage,
                                     const QImage& alternateImage, const QString& identifier,
                                     const QString& toolTip, QObject* target, const char* action)
    : _tabView(view),
      _tabImage(tabImage),
      _tabAlternateImage(alternateImage),
      _strToolTip(toolTip),
      _strIdentifierString(identifier),
      _action(action != nullptr ? QByteArray(action) : QByteArray()),
      _theTarget(target)
{
}

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QImage& tabImage,
                                     const QImage& alternateImage, const QString& identifier,
                                     const QString& toolTip)
    : ImageTabItemAgent(view, tabImage, alternateImage, identifier, toolTip, nullptr, nullptr)
{
}

// The null alternate image marks tabImage as a four-state strip for the tab bar.
ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QImage& tabImage,
                                     const QString& identifier, const QString& toolTip)
    : ImageTabItemAgent(view, tabImage, QImage(), identifier, toolTip, nullptr, nullptr)
{
}

ImageTabItemAgent::ImageTabItemAgent(QWidget* view, const QImage& tabImage,
                                     const QString& identifier, const QString& toolTip,
                                     QObject* target, const char* action)
    : ImageTabItemAgent(view, tabImage, QImage(), identifier, toolTip, target, action)
{
}
