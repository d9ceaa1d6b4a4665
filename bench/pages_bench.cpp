#include "pages/pagelayout.h"
#include "platform/picture.h"

#include <benchmark/benchmark.h>

// The page viewer: a page is laid out once when it loads or its width changes; scrolling only
// copies a band of the page picture.

namespace {

// The narrative viewer beside a main window on a 1920 x 1080 screen.
constexpr int viewerWidth = 657;
constexpr int viewerHeight = 900;

// A long narrative page: headings, paragraphs with dated links and anchors.
QByteArray LongPage() {
    QByteArray text = "<body>";
    for (int year = 1500; year < 1600; ++year) {
        const QByteArray code = QByteArray::number(year * 10);
        text += "<p><a name=" + code + "></a><b>" + QByteArray::number(year) +
                "</b> The island changes hands again, as it did so often, and the chroniclers "
                "write it down <a href=\"?qz:" +
                code + "&cs=0\">" + QByteArray::number(year) + "</a> with care.";
    }
    return text;
}

void BM_PageLayout(benchmark::State& state) {
    const QByteArray source = LongPage();
    PageLayout page;
    page.fontsize = 16;
    page.LoadFromString(source, viewerWidth);  // the first layout also makes the page picture
    for (auto _ : state)
        page.LoadFromString(source, viewerWidth);
    state.counters["page_rows"] = double(page.ytext);
}

void BM_PageScrollPaint(benchmark::State& state) {
    PageLayout page;
    page.fontsize = 16;
    page.LoadFromString(LongPage(), viewerWidth);
    Picture viewer(viewerWidth, viewerHeight);
    qint64 row = 0;
    for (auto _ : state) {
        page.ybase = row;
        page.Paint(viewer);
        row = (row + 37) % (page.ytext > 0 ? page.ytext : 1);
    }
}

}  // namespace

BENCHMARK(BM_PageLayout)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PageScrollPaint)->Unit(benchmark::kMillisecond);
