/*
 * Calls a target's slot by bare name, without a parameter list, through Qt's meta-object system.
 * The overloads differ only in the argument they pass. Each checks isSet() first and connects
 * directly, so the slot has finished on the calling thread when the method returns.
 */
#include "CNSPerformSelector.h"

#include <QMetaObject>

bool CNSTargetAction::perform() const
{
    if (!isSet())
        return false;
    return QMetaObject::invokeMethod(target.data(), action.constData(), Qt::DirectConnection);
}

bool CNSTargetAction::perform(QObject* sender) const
{
    if (!isSet())
        return false;
    return QMetaObject::invokeMethod(target.data(), action.constData(), Qt::DirectConnection,
                                     Q_ARG(QObject*, sender));
}

bool CNSTargetAction::perform(const QString& text) const
{
    if (!isSet())
        return false;
    return QMetaObject::invokeMethod(target.data(), action.constData(), Qt::DirectConnection,
                                     Q_ARG(QString, text));
}

int CNSTargetAction::performForInt(const QString& text, bool* called) const
{
    int result = 0;
    // The && stops before target.data() is used when unset, and result then keeps its 0.
    bool ok = isSet() && QMetaObject::invokeMethod(target.data(), action.constData(),
                                                   Qt::DirectConnection, Q_RETURN_ARG(int, result),
                                                   Q_ARG(QString, text));
    if (called != nullptr)
        *called = ok;
    return ok ? result : 0;
}
