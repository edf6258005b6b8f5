// Filling the headline list with 10,000 captions: the main window's list stage in the window's
// own list (captions made plain from the records, the row picture, the record index) against
// filling a bare QTreeWidget with the same 10,000 texts, in the same run.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/shell/list_fill_bench

#include "resources/program_pictures.h"
#include "shell/headline_item.h"
#include "shell/main_form.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

quillfox::RssItemList Records() {
    quillfox::RssItemList records;
    for (int i = 0; i < kRows; ++i) {
        quillfox::TRssItem record = records.NewItem();
        record.Title = "Headline number " + std::to_string(i) + " &amp; more";
        record.Description = "<p>Text</p>";
        record.Link = "http://127.0.0.1/" + std::to_string(i);
        record.PubDate = "Tue, 15 Dec 2026 08:00:00 GMT";
        records.push_back(std::move(record));
    }
    return records;
}

void BareTreeWidget(benchmark::State& state) {
    QTreeWidget list;
    list.setColumnCount(1);
    list.setHeaderHidden(true);
    list.setUniformRowHeights(true);
    const QIcon picture = quillfox::ImageListIcon(quillfox::kImageHeadline);
    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << QStringLiteral("Headline number %1 & more").arg(i);
    for (auto _ : state) {
        QList<QTreeWidgetItem*> rows;
        rows.reserve(kRows);
        for (const QString& text : texts) {
            auto* row = new QTreeWidgetItem;
            row->setText(0, text);
            row->setIcon(0, picture);
            rows.append(row);
        }
        list.addTopLevelItems(rows);
        QCoreApplication::processEvents();
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BareTreeWidget)->Unit(benchmark::kMillisecond);

void MainWindowListStage(benchmark::State& state) {
    quillfox::TMainForm form;
    auto* list = form.findChild<QTreeWidget*>(QStringLiteral("FeedList"));
    const quillfox::RssItems records = Records();
    for (auto _ : state) {
        state.PauseTiming();
        // What the start of a request does before the list stage runs.
        list->clear();
        state.ResumeTiming();
        (void)quillfox::AddHeadlineRows(*list, records);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(MainWindowListStage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
