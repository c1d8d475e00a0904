// Grouping keywords by shared results: the index from pages to keywords
// over 1,000 to 100,000 keywords, beside the pair-by-pair way (each head
// compared with every keyword left, on sizes where that ends), and beside
// GNU sort ordering the same (page, keyword) lines by page, which is what
// building the index amounts to.
//
// The keywords are planted topics as a research list holds them: a topic
// of one to a dozen keywords (most small) shares eight pages, of which
// each keyword's results hold five to seven; the rest of its ten are
// popular pages (a few thousand, some in many lists) and pages of its own;
// one keyword in ten has fewer than ten results.
#include "counts/core/ResultGroups.h"
#include "tests/support/NaiveGroups.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

namespace {

const std::vector<tw::GroupedKeyword>& Keywords(std::size_t n) {
    static std::map<std::size_t, std::vector<tw::GroupedKeyword>> made;
    auto& keywords = made[n];
    if (!keywords.empty())
        return keywords;
    std::mt19937 random(static_cast<unsigned>(n));
    std::geometric_distribution<int> topicSize(0.35);
    std::size_t topic = 0;
    while (keywords.size() < n) {
        const int size = std::min(1 + topicSize(random), 12);
        for (int k = 0; k < size && keywords.size() < n; ++k) {
            tw::GroupedKeyword kw;
            kw.searches = random() % 100000;
            const int results = random() % 10 == 0 ? 3 + static_cast<int>(random() % 7) : 10;
            std::vector<int> pool{0, 1, 2, 3, 4, 5, 6, 7};
            std::shuffle(pool.begin(), pool.end(), random);
            const int fromTopic = std::min(results, 5 + static_cast<int>(random() % 3));
            for (int i = 0; i < fromTopic; ++i)
                kw.pages.push_back("topic" + std::to_string(topic) + ".example.com/guide/page-" +
                                   std::to_string(pool[static_cast<std::size_t>(i)]));
            while (static_cast<int>(kw.pages.size()) < results) {
                if (random() % 2 == 0) {
                    // Squared: the first of 3,000 popular pages stand in many lists.
                    const auto r = random() % 3000;
                    kw.pages.push_back("en.wikipedia.org/wiki/Popular_" + std::to_string(r * r / 3000));
                } else {
                    kw.pages.push_back("own" + std::to_string(keywords.size()) + ".example.org/article-" +
                                       std::to_string(kw.pages.size()));
                }
            }
            keywords.push_back(std::move(kw));
        }
        ++topic;
    }
    return keywords;
}

using GroupFn = tw::Grouping (*)(std::span<const tw::GroupedKeyword>, int);

void Grouped(benchmark::State& state, GroupFn group) {
    const auto& keywords = Keywords(static_cast<std::size_t>(state.range(0)));
    std::size_t groups = 0;
    for (auto _ : state) {
        const tw::Grouping g = group(keywords, tw::kLeastSharedPages);
        groups = g.groups.size();
        benchmark::DoNotOptimize(g.groupOf.data());
    }
    state.counters["groups"] = static_cast<double>(groups);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every size for the index and its floor; the pair-by-pair way only where
// it ends in seconds.
void AllSizes(benchmark::internal::Benchmark* b) {
    for (const int n : {1000, 4000, 10000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_GroupByResults(benchmark::State& state) {
    Grouped(state, tw::GroupByResults);
}
BENCHMARK(BM_GroupByResults)->Apply(AllSizes);

void BM_GroupByResultsPairwise(benchmark::State& state) {
    Grouped(state, tw::naive::GroupByResultsPairwise);
}
BENCHMARK(BM_GroupByResultsPairwise)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: LC_ALL=C sort of one "page<TAB>keyword" line per result, in
// /dev/shm, output thrown away.
void BM_GroupByResultsFloor(benchmark::State& state) {
    const auto& keywords = Keywords(static_cast<std::size_t>(state.range(0)));
    QTemporaryDir dir(QStringLiteral("/dev/shm/tarnwick-grouping-XXXXXX"));
    const QString path = dir.filePath("pages.txt");
    {
        std::string text;
        for (std::size_t i = 0; i < keywords.size(); ++i)
            for (const std::string& page : keywords[i].pages)
                text += page + "\t" + std::to_string(i) + "\n";
        std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
        const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file)
            std::fclose(file);
        if (!written) {
            state.SkipWithError("cannot write the lines");
            return;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    for (auto _ : state) {
        QProcess sort;
        sort.setProcessEnvironment(environment);
        sort.setStandardOutputFile(QProcess::nullDevice());
        sort.start("sort", {path});
        if (!sort.waitForFinished(120000) || sort.exitCode() != 0)
            state.SkipWithError("sort failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupByResultsFloor)->Apply(AllSizes);

} // namespace

BENCHMARK_MAIN();
