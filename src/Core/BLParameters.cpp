/*
 * Registers the parameter classes and the lists of them with Qt's metatype system, once per
 * process. A class added to the worker messages needs its own line in RegisterAll, and one more
 * for its QList if answers carry it as an array.
 */
#include "BLParameters.h"

namespace {

void RegisterAll()
{
    qRegisterMetaType<BLEquipmentInfo>();
    qRegisterMetaType<BLDiagInfo>();
    qRegisterMetaType<BLNetworkInfo>();
    qRegisterMetaType<BLNetworkListItem>();
    qRegisterMetaType<BLNetworkSet>();
    qRegisterMetaType<BLNetRegState>();
    qRegisterMetaType<BLPinCheckState>();
    qRegisterMetaType<BLPINInfo>();
    qRegisterMetaType<BLPINEnableInfo>();
    qRegisterMetaType<BLPINChangeInfo>();
    qRegisterMetaType<BLPINVerifyPukInfo>();
    qRegisterMetaType<BLPbItem>();
    qRegisterMetaType<BLPBNewItem>();
    qRegisterMetaType<BLPBDeleteItem>();
    qRegisterMetaType<BLPBStorageInfo>();
    qRegisterMetaType<BLPbConstraint>();
    qRegisterMetaType<BLSmsListItem>();
    qRegisterMetaType<BLSmsSendItem>();
    qRegisterMetaType<BLSmsValidPeriod>();
    qRegisterMetaType<BLSmsStorageState>();
    qRegisterMetaType<BLSmsReceive>();
    qRegisterMetaType<BLSmsFilterConfig>();
    qRegisterMetaType<BLUssdSendCmdInfo>();
    qRegisterMetaType<BLUssdReceive>();
    qRegisterMetaType<BLConnectDialinfo>();
    qRegisterMetaType<BLConnectStatistics>();
    qRegisterMetaType<SysIPType>();
    qRegisterMetaType<SetECMAutoConnect>();
    // A list is a metatype of its own; registering the element class does not cover it.
    qRegisterMetaType<QList<BLNetworkListItem>>();
    qRegisterMetaType<QList<BLPbItem>>();
    qRegisterMetaType<QList<BLSmsListItem>>();
}

} // namespace

void RegisterBLParameterTypes()
{
    // The comma expression runs RegisterAll and then yields true. C++ initialises a local static
    // once, even when threads arrive together, so later calls skip the work and concurrent ones
    // wait for it.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}
