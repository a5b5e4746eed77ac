// The background picture's path through TJPEGImage: header read on load, full decode at first
// paint.
#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include "platform/tjpegimage.h"

namespace {

// Empty when the file cannot be opened; both benchmarks test for that before their loop.
QByteArray BackgroundData() {
    QFile file(QStringLiteral(MOSUAN_BACKGROUND_JPG));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_BackgroundLoadAndDecode(benchmark::State& state) {
    // Read once, outside the loop, so that disk time is not measured.
    const QByteArray data = BackgroundData();
    if (data.isEmpty()) {
        state.SkipWithError("cannot read " MOSUAN_BACKGROUND_JPG);
        return;
    }
    qint64 pixels = 0;
    for (auto _ : state) {
        // A new picture each time, so that no earlier decode can be reused.
        TJPEGImage picture;
        picture.LoadFromData(data);
        const QImage& decoded = picture.Decoded();
        // A count other than 1 would mean that the loop timed something else than one full decode.
        if (decoded.isNull() || picture.DecodeCount() != 1) {
            state.SkipWithError("the background did not decode");
            // SkipWithError does not leave the loop by itself.
            return;
        }
        pixels = static_cast<qint64>(decoded.width()) * decoded.height();
        benchmark::DoNotOptimize(decoded.constBits());
    }
    // The item rate is decoded pixels per second.
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_BackgroundLoadAndDecode)->Unit(benchmark::kMillisecond);

// The header alone, which is all that start-up reads before the first paint.
void BM_BackgroundLoadOnly(benchmark::State& state) {
    const QByteArray data = BackgroundData();
    if (data.isEmpty()) {
        state.SkipWithError("cannot read " MOSUAN_BACKGROUND_JPG);
        return;
    }
    for (auto _ : state) {
        TJPEGImage picture;
        picture.LoadFromData(data);
        // Asks for the size and not for Decoded(), which the other benchmark uses to get the
        // image.
        benchmark::DoNotOptimize(picture.Size());
    }
}
BENCHMARK(BM_BackgroundLoadOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
