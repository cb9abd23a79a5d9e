/*
 * Lays out a pad of buttons from key records and passes their clicks to one target.
 * setKeyBoardList() stores the records and the key area, setLayout() derives the key size from
 * that area, and showKeyboardList() creates the buttons at the places keyFrame() computes. The
 * calls belong in that order, because setLayout() divides whatever area is stored at that moment.
 */
#include "CNSKeyBoardView.h"

#include <QKeySequence>

#include "CommonFunction.h"
#include "SkinButtonBase.h"

CNSKeyBoardView::CNSKeyBoardView(QWidget* parent) : QWidget(parent) {}

void CNSKeyBoardView::setKeyBoardList(const QList<CNSKeyRecord>& list, int withKeysCount)
{
    removeAllKeys();
    if (list.isEmpty())
        return;
    _keyList = list;
    _nKeysCount = withKeysCount;
    _keyType = SkinButtonBase::MomentaryChange;
    _keyRect = CommonFunction::frame(this);
}

void CNSKeyBoardView::setKeyBoardList(const QList<CNSKeyRecord>& list, const QRectF& inRect,
                                      int withKeysCount)
{
    removeAllKeys();
    if (list.isEmpty())
        return;
    _keyList = list;
    _nKeysCount = withKeysCount;
    _keyRect = inRect;
}

void CNSKeyBoardView::setLayout(const CNSKeyBoardLayout& layout)
{
    _keyboardLayout = layout;
    // An area 300 wide with 4 keys per row gives keys 75 wide and no gaps; a smaller setKeySize()
    // afterwards opens gaps. A count of 0 keeps the former size.
    if (layout.__keyCountForRow > 0)
        __keyWidth = _keyRect.width() / layout.__keyCountForRow;
    if (layout.__keyCountForCol > 0)
        __keyHeight = _keyRect.height() / layout.__keyCountForCol;
}

void CNSKeyBoardView::setKeySize(qreal width, qreal height)
{
    __keyWidth = width;
    __keyHeight = height;
}

bool CNSKeyBoardView::setTarget(QObject* target, const QByteArray& withAction)
{
    _target.target = target;
    _target.action = withAction;
    return target != nullptr && !withAction.isEmpty();
}

void CNSKeyBoardView::showKeyboardList()
{
    if (!_keyList.isEmpty())
        createKeyBoardByAlignment();
}

QRectF CNSKeyBoardView::keyFrame(int i) const
{
    const int perRow = _keyboardLayout.__keyCountForRow;
    const int rows = _keyboardLayout.__keyCountForCol;
    // The smaller of the requested count and the list size, so an index below it is valid in
    // _keyList.
    const int count = int(qMin<qsizetype>(_nKeysCount, _keyList.size()));
    if (perRow < 1 || i < 0 || i >= count)
        return {};
    const qreal width = _keyRect.width();
    const qreal height = _keyRect.height();
    const qreal kw = __keyWidth;
    const qreal kh = __keyHeight;
    // The number of keys in a partial last row; 0 when that row is full.
    const int rem = count % perRow;
    // A single column or row has no gap to share out.
    qreal hGap = 0;
    qreal vGap = 0;
    if (width > 0 && height > 0) {
        // An area 320 wide with 4 keys of 65 leaves 60, shared by 3 gaps of 20.
        if (perRow > 1)
            hGap = (width - perRow * kw) / (perRow - 1);
        if (rows > 1)
            vGap = (height - rows * kh) / (rows - 1);
    }
    // Rounds up to full rows: 10 keys at 4 per row give 12 places. Key 0 lands in row 11 / 4 = 2,
    // the top one, and key 9 in row 2 / 4 = 0 at the bottom, as y counts upwards.
    const int places = (count + perRow - 1) / perRow * perRow;
    const int row = (places - 1 - i) / perRow;
    const qreal y = row * (kh + vGap);
    const int column = i % perRow;
    qreal x = column * (kw + hGap);
    if (rem != 0 && i >= count - rem) {
        switch (_keyboardLayout.__layoutFormat) {
        case 16:
            // Two keys of 65 with a gap of 20 take 150 of 320, so the centred row starts at 85.
            x = (width - rem * kw - (rem - 1) * hGap) / 2 + column * (kw + hGap);
            break;
        case 32:
            // The same two keys start at 170 and end at the right edge.
            x = width - rem * kw - (rem - 1) * hGap + column * (kw + hGap);
            break;
        case 48:
            // The same two keys start at 0 and 255, touching both edges. A single key is centred,
            // which also avoids a division by zero.
            x = rem > 1 ? column * (kw + (width - rem * kw) / (rem - 1)) : (width - kw) / 2;
            break;
        default:
            // No placement of its own: as in a full row.
            break;
        }
    }
    return QRectF(x, y, kw, kh);
}

void CNSKeyBoardView::createKeyBoardByAlignment()
{
    const int count = int(qMin<qsizetype>(_nKeysCount, _keyList.size()));
    for (int i = 0; i < count; ++i) {
        const CNSKeyRecord& record = _keyList.at(i);
        auto* key = new SkinButtonBase(this);
        key->setBordered(true);
        CommonFunction::setFrame(key, keyFrame(i));
        key->setProperty("tag", record.tag);
        key->setText(record.title);
        key->setToolTip(record.toolTip);
        if (!record.keyEquivalent.isEmpty())
            key->setShortcut(QKeySequence(record.keyEquivalent));
        const QImage image = CommonFunction::imageNamed(record.imageFile);
        if (!image.isNull()) {
            key->setPicture(image);
            key->setBordered(false);
            const QImage alternate = CommonFunction::imageNamed(record.alternateImageFile);
            if (!alternate.isNull()) {
                key->setAlternateImage(alternate);
                // _keyType reaches only keys that have both pictures; the others keep the type
                // they were created with.
                key->setButtonType(_keyType);
            }
        }
        connect(key, &QAbstractButton::clicked, this, [this, key] { actionKey(key); });
        key->show();
        _keys.append(key);
    }
    setFocus();
}

void CNSKeyBoardView::removeAllKeys()
{
    // A key's own click may lead here, so the buttons must outlive the running handler;
    // deleteLater() waits for the event loop.
    for (SkinButtonBase* key : std::as_const(_keys))
        key->deleteLater();
    _keys.clear();
}

void CNSKeyBoardView::actionKey(QObject* sender) { _target.perform(sender); }
