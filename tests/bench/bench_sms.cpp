// SMS codec throughput (messages per second) and the full list read of 255
// stored messages on the pty against the simulated stick.
#include <benchmark/benchmark.h>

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

void Decode(benchmark::State& state, const std::string* pdus, int count)
{
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            TMessageListItem item{};
            if (CSmsUtility::DecodePduData(pdus[i].c_str(), stick::TpduLengthOf(pdus[i]), item.item.pdu) != 0)
                state.SkipWithError("decode failed");
            TMsgPacket packet;
            CSmsUtility::TMessageListItemToTMsgPacket(item, packet);
            benchmark::DoNotOptimize(packet.text.data());
        }
    }
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeGsm7(benchmark::State& s) { Decode(s, &kGsm, 1); }
void BM_DecodeUcs2(benchmark::State& s) { Decode(s, &kUcs, 1); }
void BM_DecodeConcatenated3(benchmark::State& s) { Decode(s, kCat, 3); }
BENCHMARK(BM_DecodeGsm7);
BENCHMARK(BM_DecodeUcs2);
BENCHMARK(BM_DecodeConcatenated3);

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

void BM_EncodeGsm7(benchmark::State& s) { Encode(s, L"Meeting moved to 10:30 [room 4], bring the \u20ac receipts.", 1); }
void BM_EncodeUcs2(benchmark::State& s) { Encode(s, std::wstring(60, static_cast<wchar_t>(0x0416)), 1); }
void BM_EncodeConcatenated3(benchmark::State& s) { Encode(s, std::wstring(400, L'a'), 3); }
BENCHMARK(BM_EncodeGsm7);
BENCHMARK(BM_EncodeUcs2);
BENCHMARK(BM_EncodeConcatenated3);

void BM_SMSGetList255(benchmark::State& state)
{
    char tmpl[] = "/tmp/netdeck-bench-XXXXXX";
    std::string folder = mkdtemp(tmpl);
    auto device = std::make_unique<stick::SimulatedStick>(folder);
    device->plugIn();
    device->withFirmware([](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        sms.sim.capacity = 255;
        for (int i = 0; i < 255; ++i)
            sms.store("SM", kGsm, stick::TpduLengthOf(kGsm), 1); // read: no rewrite
        return 0;
    });
    ComOperation::GetInstance()->openCom(device->portPath().c_str());
    TInterfaceAtSublayer* layer = nullptr;
    ATSubLayer_CreateInstance(layer);
    TInterfaceAtSublayerLower lower{};
    lower.ExecAT = &g_ExecAT;
    layer->RegisterLowerCBs(lower);
    layer->SystemInitComm();
    layer->SMSInit();
    for (auto _ : state) {
        std::list<TSmsListItem> list;
        if (layer->SMSGetList(list) != 0 || list.size() != 255)
            state.SkipWithError("list failed");
    }
    ATSubLayer_DestroyInstance(layer);
    ComOperation::GetInstance()->reset();
    device.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SMSGetList255)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
