#include "BLParameters.h"

void RegisterBLParameterTypes()
{
    static const bool registered = [] {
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
        return true;
    }();
    (void)registered;
}

// Registered at start-up too, so a decoder that never names a class still finds it.
namespace {
[[maybe_unused]] const int kRegisteredAtStart = (RegisterBLParameterTypes(), 0);
}
