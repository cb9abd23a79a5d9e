#include "BLPbItem.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLPbItem& value)
{
    out << value.nStore;
    out << value.strName;
    out << value.strNumber;
    out << value.nIndex;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPbItem& value)
{
    in >> value.nStore;
    in >> value.strName;
    in >> value.strNumber;
    in >> value.nIndex;
    return in;
}

QDebug operator<<(QDebug debug, const BLPbItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPbItem("
                    << "nStore: " << value.nStore
                    << ", strName: " << value.strName
                    << ", strNumber: " << value.strNumber
                    << ", nIndex: " << value.nIndex
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPBNewItem& value)
{
    out << value.nStoreIn;
    out << value.strName;
    out << value.strNumber;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPBNewItem& value)
{
    in >> value.nStoreIn;
    in >> value.strName;
    in >> value.strNumber;
    return in;
}

QDebug operator<<(QDebug debug, const BLPBNewItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPBNewItem("
                    << "nStoreIn: " << value.nStoreIn
                    << ", strName: " << value.strName
                    << ", strNumber: " << value.strNumber
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPBDeleteItem& value)
{
    out << value.nStoreIn;
    out << value.nIndex;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPBDeleteItem& value)
{
    in >> value.nStoreIn;
    in >> value.nIndex;
    return in;
}

QDebug operator<<(QDebug debug, const BLPBDeleteItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPBDeleteItem("
                    << "nStoreIn: " << value.nStoreIn
                    << ", nIndex: " << value.nIndex
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPBStorageInfo& value)
{
    out << value.nSimTotal;
    out << value.nSimUsed;
    out << value.nMeTotal;
    out << value.nMeUsed;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPBStorageInfo& value)
{
    in >> value.nSimTotal;
    in >> value.nSimUsed;
    in >> value.nMeTotal;
    in >> value.nMeUsed;
    return in;
}

QDebug operator<<(QDebug debug, const BLPBStorageInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPBStorageInfo("
                    << "nSimTotal: " << value.nSimTotal
                    << ", nSimUsed: " << value.nSimUsed
                    << ", nMeTotal: " << value.nMeTotal
                    << ", nMeUsed: " << value.nMeUsed
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPbConstraint& value)
{
    out << value.nMeMaxNumberLen;
    out << value.nMeMaxNameLen;
    out << value.nSimMaxNumberLen;
    out << value.nSimMaxNameLen;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPbConstraint& value)
{
    in >> value.nMeMaxNumberLen;
    in >> value.nMeMaxNameLen;
    in >> value.nSimMaxNumberLen;
    in >> value.nSimMaxNameLen;
    return in;
}

QDebug operator<<(QDebug debug, const BLPbConstraint& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPbConstraint("
                    << "nMeMaxNumberLen: " << value.nMeMaxNumberLen
                    << ", nMeMaxNameLen: " << value.nMeMaxNameLen
                    << ", nSimMaxNumberLen: " << value.nSimMaxNumberLen
                    << ", nSimMaxNameLen: " << value.nSimMaxNameLen
                    << ")";
    return debug;
}
