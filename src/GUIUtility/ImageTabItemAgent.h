#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A module's description of its tab: the page view (none for a tab that
// only performs an action), a four-state strip (or a single picture when
// an alternate picture is given), the identifier, a tool tip and an
// optional target and action (a slot without arguments).
class ImageTabItemAgent : public QObject {
    Q_OBJECT
public:
    ImageTabItemAgent() = default;
    ImageTabItemAgent(QWidget* view, const QImage& tabImage, const QImage& alternateImage,
                      const QString& identifier, const QString& toolTip, QObject* target,
                      const char* action);
    ImageTabItemAgent(QWidget* view, const QImage& tabImage, const QImage& alternateImage,
                      const QString& identifier, const QString& toolTip);
    ImageTabItemAgent(QWidget* view, const QImage& tabImage, const QString& identifier,
                      const QString& toolTip);
    ImageTabItemAgent(QWidget* view, const QImage& tabImage, const QString& identifier,
                      const QString& toolTip, QObject* target, const char* action);

    QWidget* tabView() const { return _tabView; }
    QImage tabImage() const { return _tabImage; }
    QImage tabAlternateImage() const { return _tabAlternateImage; }
    QImage tabMouseEnterImage() const { return _tabMouseEngerImage; }
    QString identifierString() const { return _strIdentifierString; }
    QString toolTip() const { return _strToolTip; }
    QByteArray customAction() const { return _action; }
    QObject* customTarget() const { return _theTarget; }

    void setTabView(QWidget* view) { _tabView = view; }
    void setTabImage(const QImage& image) { _tabImage = image; }
    void setTabAlternateImage(const QImage& image) { _tabAlternateImage = image; }
    void setTabMouseEnterImage(const QImage& image) { _tabMouseEngerImage = image; }
    void setToolTip(const QString& toolTip) { _strToolTip = toolTip; }
    void setIdentifierString(const QString& identifier) { _strIdentifierString = identifier; }

private:
    QPointer<QWidget> _tabView;
    QImage _tabImage;
    QImage _tabAlternateImage;
    QImage _tabMouseEngerImage;
    QString _strToolTip;
    QString _strIdentifierString;
    QByteArray _action;
    QPointer<QObject> _theTarget;
};
