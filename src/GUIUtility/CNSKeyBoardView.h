#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "CNSPerformSelector.h"

class SkinButtonBase;

// One key of the on-screen key pad; a file name is "name.extension" of a
// bundle picture.
struct CNSKeyRecord {
    int tag = 0;
    QString title;
    QString toolTip;
    QString imageFile;
    QString alternateImageFile;
    QString keyEquivalent;
};

struct CNSKeyBoardLayout {
    int __keyCountForCol = 0; // rows
    int __keyCountForRow = 0; // keys per row
    int __layoutFormat = 16;  // a partial last row: 16 centred, 32 right, 48 spread
};

// An on-screen key pad made of buttons laid out in rows.
class CNSKeyBoardView : public QWidget {
    Q_OBJECT
public:
    explicit CNSKeyBoardView(QWidget* parent = nullptr);

    // Keys over the whole view, momentary-change keys.
    void setKeyBoardList(const QList<CNSKeyRecord>& list, int withKeysCount);
    // Keys over the rectangle (bottom-left origin in the view); the key type stays.
    void setKeyBoardList(const QList<CNSKeyRecord>& list, const QRectF& inRect, int withKeysCount);
    void setLayout(const CNSKeyBoardLayout& layout);
    void setKeySize(qreal width, qreal height);
    void setKeyType(int type) { _keyType = type; }
    // void action(QObject* key); true when both are given.
    bool setTarget(QObject* target, const QByteArray& withAction);
    void showKeyboardList();
    void createKeyBoardByKeyBoardList() { createKeyBoardByAlignment(); }
    void createKeyBoardByAlignment();
    void removeAllKeys();
    void reset() { removeAllKeys(); }
    void actionKey(QObject* sender);

    // The frame of key i (bottom-left origin in the view).
    QRectF keyFrame(int i) const;
    const QList<SkinButtonBase*>& keys() const { return _keys; }

private:
    QRectF _keyRect;
    int _nKeysCount = 0;
    QList<CNSKeyRecord> _keyList;
    CNSKeyBoardLayout _keyboardLayout;
    qreal __keyWidth = 0;
    qreal __keyHeight = 0;
    CNSTargetAction _target;
    int _keyType = 5;
    QList<SkinButtonBase*> _keys;
};
