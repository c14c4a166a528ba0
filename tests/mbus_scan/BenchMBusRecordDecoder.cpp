// Decoding speed of long M-Bus answers, over full-length frames of many records: the
// full decode (the meter from the header, every record with its texts and value, as the
// scan window shows them) against a raw walk that only splits the same frames into
// records, in one run, so that their ratio does not depend on the machine. Also the
// allocations a frame costs (a few per record, none per data byte). Not a test: run it by
// hand from a Release build, repeated, and compare medians:
//   BenchMBusRecordDecoder --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "mbus_scan/MBusGatewayFrames.h"
#include "mbus_scan/MBusRecordDecoder.h"

#include "MBusTestFrames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

// Qt's containers allocate with malloc, not with operator new: count there (glibc).
namespace {
std::atomic<long long> allocations{0};
} // namespace

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);

void *malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size)
{
    ++allocations;
    return __libc_realloc(p, size);
}
void free(void *p)
{
    __libc_free(p);
}
}

namespace {

// Records as meters send them, every data field kind among them: counters, BCD, reals,
// dates and times, extensions, combinable VIFEs, storage numbers and tariffs, a
// plain-text unit and variable lengths.
const char *const recordKinds[] = {
    "0413"
    "10270000",
    "0BFD17"
    "123456",
    "0493"
    "3B"
    "E8030000",
    "026C"
    "013C",
    "046D"
    "1E0D013C",
    "84818202"
    "13"
    "00000000",
    "0C13"
    "78563412",
    "04FB00"
    "64000000",
    "052B"
    "0000C03F",
    "0D78"
    "08"
    "3132333435363738",
    "C4DA02"
    "93"
    "3B"
    "01020304",
    "0E08"
    "010203040506",
    "0013",
    "01FD1B"
    "05",
    "025B"
    "E803",
    "033B"
    "102700",
    "036D"
    "051E0D",
    "0606"
    "010203040506",
    "066D"
    "051E6D013C00",
    "0783"
    "3B"
    "0102030405060708",
    "0916"
    "99",
    "0A08"
    "05F2",
    "4C13"
    "78563412",
    "8C10"
    "13"
    "78563412",
    "0D13"
    "C4"
    "78563412",
    "0DFD11"
    "E2"
    "3412",
    "027C"
    "03682F33"
    "0A00",
};

// A few records of 45 data bytes each: as many bytes as the frames above, a seventh of
// their records.
const char *const longRecords[] = {
    "0D78"
    "2D"
    "303132333435363738393031323334353637383930313233343536373839303132333435363738393031323334",
};

template <size_t kinds> QList<QByteArray> longFrames(const char *const (&recordHex)[kinds])
{
    QList<QByteArray> frames;
    for (size_t start = 0; start < kinds || start < 12; ++start) {
        QByteArray records;
        for (size_t i = start;; ++i) {
            const QByteArray record = QByteArray::fromHex(recordHex[i % kinds]);
            // 252 bytes of user data at most; the header takes 15.
            if (records.size() + record.size() > 252 - 15)
                break;
            records += record;
        }
        frames.append(rspUd({quint8(start), 0x12345678}, records));
    }
    return frames;
}

// 0: many short records of every kind; 1: a few long ones.
QList<QByteArray> benchFrames(benchmark::State &state)
{
    const QList<QByteArray> frames =
        state.range(0) == 0 ? longFrames(recordKinds) : longFrames(longRecords);
    for (const QByteArray &frame : frames) {
        if (!isValidRspUd(frame))
            state.SkipWithError("frame not valid");
    }
    return frames;
}

void countFrames(benchmark::State &state, const QList<QByteArray> &frames, long long records,
                 long long allocationsBefore)
{
    qsizetype bytes = 0;
    for (const QByteArray &frame : frames)
        bytes += frame.size();
    const double frameCount = double(state.iterations()) * double(frames.size());
    state.SetItemsProcessed(qint64(frameCount));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["records/frame"] = double(records) / frameCount;
    state.counters["bytes/frame"] = double(bytes) / double(frames.size());
    state.counters["allocs/frame"] = double(allocations.load() - allocationsBefore) / frameCount;
}

// The least a decoder must do: each frame's records split into DIF, DIFEs, VIF, VIFEs and
// data, no text.
void rawWalk(benchmark::State &state)
{
    const QList<QByteArray> frames = benchFrames(state);
    // A record takes at least a byte of the 252 a frame holds.
    std::array<MBusRawRecord, 256> split;
    long long records = 0;
    const long long allocationsBefore = allocations.load();
    for (auto _ : state) {
        for (const QByteArray &frame : frames) {
            const QByteArrayView src = QByteArrayView(frame).sliced(19, frame.size() - 21);
            int count = 0;
            for (qsizetype pos = 0;;) {
                const MBusRecordStep step = walkRecord(src, pos, split[count]);
                if (step == MBusRecordStep::Record || step == MBusRecordStep::LastRecord)
                    ++count;
                if (step == MBusRecordStep::End || step == MBusRecordStep::MoreFollow ||
                    step == MBusRecordStep::LastRecord)
                    break;
            }
            records += count;
            benchmark::DoNotOptimize(split.data());
            benchmark::ClobberMemory();
        }
    }
    countFrames(state, frames, records, allocationsBefore);
}
BENCHMARK(rawWalk)->Arg(0)->Arg(1);

void fullDecode(benchmark::State &state)
{
    const QList<QByteArray> frames = benchFrames(state);
    long long records = 0;
    const long long allocationsBefore = allocations.load();
    for (auto _ : state) {
        TSlaveMBusList slaves;
        quint8 done = 0;
        for (const QByteArray &frame : frames)
            Add_Wired_Slave(slaves, frame, -1, &done);
        for (const TSlave_MBus &slave : slaves)
            records += slave.List_Var.size();
        benchmark::DoNotOptimize(slaves);
    }
    countFrames(state, frames, records, allocationsBefore);
}
BENCHMARK(fullDecode)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
