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

// A few records of 45 data bytes each: as many bytes as the frames above, a seventh of
// their records.
const char *const longRecords[] = {
    "0D78"
    "2D"
    "303132333435363738393031323334353637383930313233343536373839303132333435363738393031323334",
};

// 0: many short records of every kind; 1: a few long ones.
QList<QByteArray> benchFrames(benchmark::State &state)
{
    const QList<QByteArray> frames =
        state.range(0) == 0 ? fullLengthFrames(recordKinds) : fullLengthFrames(longRecords);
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
