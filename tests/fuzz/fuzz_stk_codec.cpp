// Feeds arbitrary "+STGI:" answers to every decoder of the toolkit text
// codec, and the raw bytes to the shared alpha-field decoder.
#include <cstdint>
#include <string>

#include "AlphaField.h"
#include "CSTKCodec.h"

// Each decoder gets the same answer whatever command type it carries, so most inputs are the wrong
// kind for most decoders and must be turned down without harm. Results are ignored, and every
// decoder fills a fresh object, so none depends on another.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    CSTKCodec codec;

    // The type found here does not select a decoder below; all of them run regardless.
    int type = -1;
    codec.GetProactiveCommandType(answer, type);
    TSTKDisplayTextReq displayText;
    codec.DecodeDisplayTextReq(answer, displayText);
    TSTKGetInkeyReq inkey;
    codec.DecodeGetInkeyReq(answer, inkey);
    TSTKGetInputReq input;
    codec.DecodeGetInputReq(answer, input);
    TSTKPlayToneReq tone;
    codec.DecodePlayToneReq(answer, tone);
    TSTKSelectItemReq select;
    codec.DecodeSelectItemReq(answer, select);
    TSTKSetupMenuReq menu;
    codec.DecodeSetupMenuReq(answer, menu);
    TSTKSetupCallReq call;
    codec.DecodeSetupCallReq(answer, call);
    TSTKSetupEventListReq events;
    codec.DecodeSetupEventListReq(answer, events);
    TSTKSetupIdleModeTextReq idle;
    codec.DecodeSetupIdleModeTextReq(answer, idle);
    TSTKSendDTMFReq dtmf;
    codec.DecodeSendDTMFReq(answer, dtmf);
    TSTKSendUSSDReq ussd;
    codec.DecodeSendUSSDReq(answer, ussd);
    TSTKSendSSReq ss;
    codec.DecodeSendSSReq(answer, ss);
    TSTKSendSMSReq sms;
    codec.DecodeSendSMSReq(answer, sms);
    TSTKRefreshReq refresh;
    codec.DecodeRefreshReq(answer, refresh);
    TSTKIdleScreenNotification idleScreen;
    codec.DecodeIdleScreenNotification(answer, idleScreen);
    TSTKUserActivityNotification activity;
    codec.DecodeUserActivityNotification(answer, activity);
    TSTKLanguageNotificationReq language;
    codec.DecodeLanguageNotificationReq(answer, language);

    std::wstring text;
    if (CSTKCodec::DecodeText(answer, text)) {
        // What was decoded encodes again without failing.
        CSTKCodec::EncodeText(text, false);
        CSTKCodec::EncodeText(text, true);
    }
    // This decoder takes a pointer and a length, so NUL bytes inside the input reach it and an
    // empty input arrives as length 0.
    gsm7::DecodeAlphaField(data, size);
    return 0;
}
