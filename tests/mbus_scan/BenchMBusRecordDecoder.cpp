// Decoding speed of long M-Bus answers: frames per second over a set of full-length
// frames of many records of every kind, and the allocations each frame costs (a few per
// record, none per data byte). Not a test: run it by hand, from a Release build for
// meaningful figures.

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

// Records as meters send them: counters, BCD, dates, extensions, combinable VIFEs,
// storage numbers and tariffs, and a variable-length text.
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
    for (int start = 0; start < 12; ++start) {
        QByteArray records;
        for (size_t i = size_t(start);; ++i) {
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

void decodeLongFrames(benchmark::State &state)
{
    const QList<QByteArray> frames =
        state.range(0) == 0 ? longFrames(recordKinds) : longFrames(longRecords);
    qsizetype bytes = 0;
    for (const QByteArray &frame : frames) {
        if (!isValidRspUd(frame))
            state.SkipWithError("frame not valid");
        bytes += frame.size();
    }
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
    const double frameCount = double(state.iterations()) * double(frames.size());
    state.SetItemsProcessed(qint64(frameCount));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["records/frame"] = double(records) / frameCount;
    state.counters["bytes/frame"] = double(bytes) / double(frames.size());
    state.counters["allocs/frame"] = double(allocations.load() - allocationsBefore) / frameCount;
}
// 0: many short records; 1: a few long ones.
BENCHMARK(decodeLongFrames)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
