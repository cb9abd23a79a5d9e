// SMS codec throughput (messages per second) and the full list read of 64,
// 255 and 1020 different stored messages on the pty against the simulated
// stick (the growth is printed as the fitted order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CAtSublayer.h"
#include "ComOperation.h"
#include "SimulatedStick.h"
#include "SmsFeature.h"

namespace {

const std::string kGsm = "07919471000000F0040A91947110325400002130112233442918E10D4FBCF16DCA1BD426B5E96D801BCAE6052ABBC9";
const std::string kUcs = "07919471000000F0040A9194711032540008213011223344290E004800690020D83DDE0000200416";
const std::string kCat[3] = {
    "07919471000000F0440A91947110325400002130112233442911050003070301E061391DF476975920",
    "07919471000000F0440A91947110325400002130112233442911050003070302E061391D44BFBF5920",
    "07919471000000F0440A91947110325400002130112233442911050003070303E061391D4447CBCB65",
};

// Takes each PDU through two steps, from hex digits to item.item.pdu and from there to a
// TMsgPacket with its text, so both count in the time. pdus must point to at least count strings:
// a lone string goes with 1, kCat with 3.
void Decode(benchmark::State& state, const std::string* pdus, int count)
{
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            TMessageListItem item{};
            if (CSmsUtility::DecodePduData(pdus[i].c_str(), stick::TpduLengthOf(pdus[i]), item.item.pdu) != 0)
                state.SkipWithError("decode failed");
            TMsgPacket packet;
            CSmsUtility::TMessageListItemToTMsgPacket(item, packet);
            // Handing over the text's address keeps the compiler from dropping a conversion whose
            // result nothing else reads.
            benchmark::DoNotOptimize(packet.text.data());
        }
    }
    // Counts loop passes, not PDUs: the three entries of kCat make one message here.
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeGsm7(benchmark::State& s) { Decode(s, &kGsm, 1); }
void BM_DecodeUcs2(benchmark::State& s) { Decode(s, &kUcs, 1); }
void BM_DecodeConcatenated3(benchmark::State& s) { Decode(s, kCat, 3); }
BENCHMARK(BM_DecodeGsm7);
BENCHMARK(BM_DecodeUcs2);
BENCHMARK(BM_DecodeConcatenated3);

// Times the split into parts and the encoding of each part together. A text that splits into
// another number of parts would measure different work, so it is reported as an error.
void Encode(benchmark::State& state, const std::wstring& text, std::size_t expectParts)
{
    CSmsUtility sms;
    TSmsSendItem item{};
    std::strcpy(item.number, "+4917012345");
    item.content = text;
    for (auto _ : state) {
        std::list<TTpduSubmit> parts;
        int encoding;
        sms.PacketMsg(item, parts, encoding);
        if (parts.size() != expectParts)
            state.SkipWithError("unexpected parts");
        for (const auto& p : parts) {
            TProtocalTpduData tpdu;
            sms.EncodeTpduSubmit(p, tpdu);
            benchmark::DoNotOptimize(tpdu.octets);
        }
    }
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The two brackets and the euro sign take an escape septet each in the GSM alphabet: 54 characters
// make 57 septets, within the 160 of a single message.
void BM_EncodeGsm7(benchmark::State& s) { Encode(s, L"Meeting moved to 10:30 [room 4], bring the \u20ac receipts.", 1); }
// 60 characters of two octets make 120, within the 140 of a single message.
void BM_EncodeUcs2(benchmark::State& s) { Encode(s, std::wstring(60, static_cast<wchar_t>(0x0416)), 1); }
// A part of a split text holds 153 septets: two parts take 306, too few for 400, and three take
// 459.
void BM_EncodeConcatenated3(benchmark::State& s) { Encode(s, std::wstring(400, L'a'), 3); }
BENCHMARK(BM_EncodeGsm7);
BENCHMARK(BM_EncodeUcs2);
BENCHMARK(BM_EncodeConcatenated3);

// kGsm with another originator: its last four digits are the number given.
std::string GsmFrom(int n)
{
    // Room for four digits and the terminator; the modulo keeps n within that, so numbers repeat
    // after 10000.
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04d", n % 10000);
    std::string pdu = kGsm;
    // The address is in swapped semi-octets: "3254" holds the digits 2345.
    const std::string octets = {digits[1], digits[0], digits[3], digits[2]};
    // 28 hex digits come before the last four of the address: 16 for the service centre, 6 up to
    // the address type and 6 for the address digits that stay. With n = 7, "0007" goes in as
    // "0070".
    return pdu.replace(28, 4, octets);
}

// Argument: the messages stored (the SIM takes up to 255, the modem memory the rest).
void BM_SMSGetList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    char tmpl[] = "/tmp/netdeck-bench-XXXXXX";
    std::string folder = mkdtemp(tmpl);
    auto device = std::make_unique<stick::SimulatedStick>(folder);
    device->plugIn();
    device->withFirmware([count](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        sms.sim.capacity = 255;
        // 1020 messages leave 765 for this store; with 64 the difference is negative and the
        // capacity stays at 100.
        sms.me.capacity = std::max(100, count - 255);
        for (int i = 0; i < count; ++i) {
            const std::string pdu = GsmFrom(i);
            sms.store(i < 255 ? "SM" : "ME", pdu, stick::TpduLengthOf(pdu), 1); // read: no rewrite
        }
        return 0;
    });
    ComOperation::GetInstance()->openCom(device->portPath().c_str());
    TInterfaceAtSublayer* layer = nullptr;
    ATSubLayer_CreateInstance(layer);
    TInterfaceAtSublayerLower lower{};
    // The layer sends its commands through this callback, so it has to be registered before
    // SystemInitComm.
    lower.ExecAT = &g_ExecAT;
    layer->RegisterLowerCBs(lower);
    layer->SystemInitComm();
    layer->SMSInit();
    for (auto _ : state) {
        std::list<TSmsListItem> list;
        if (layer->SMSGetList(list) != 0 || list.size() != static_cast<std::size_t>(count))
            state.SkipWithError("list failed");
    }
    state.SetComplexityN(count);
    // Taken down from the top: the layer first, then the port it talks through, then the device
    // and last the folder the device was given.
    ATSubLayer_DestroyInstance(layer);
    ComOperation::GetInstance()->reset();
    device.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SMSGetList)->Arg(64)->Arg(255)->Arg(1020)->UseRealTime()->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
