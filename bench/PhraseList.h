#pragma once

// A keyword list file of 1,000,000 random phrases of one to four words, as
// the import benchmarks read it.
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <string>

namespace tw::bench {

constexpr int kPhraseLines = 1000000;

inline std::string Phrases() {
    static const char* words[] = {"golf",   "soccer", "tennis", "clubs", "shoes",  "cheap",  "best",
                                  "balls",  "green",  "used",   "women", "junior", "review", "online",
                                  "travel", "bags",   "sale",   "free",  "course", "lessons"};
    std::mt19937 random(11);
    std::string text;
    for (int i = 0; i < kPhraseLines; ++i) {
        const int n = 1 + static_cast<int>(random() % 4);
        for (int w = 0; w < n; ++w) {
            if (w > 0)
                text += ' ';
            text += words[random() % 20];
        }
        text += "\r\n";
    }
    return text;
}

// The phrases in a file that lives as long as the program.
inline const std::string& PhraseListFile() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string p = dir.filePath("keywords.txt").toStdString();
        const std::string text = Phrases();
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

} // namespace tw::bench
