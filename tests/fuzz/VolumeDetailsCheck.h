#pragma once

// The figures beside a keyword's searches in a volume reply, read with the
// DataForSEO and Keywords Everywhere presets' paths. The input is a text
// (read as a CPC, a competition and a month), a NUL, then the reply.
// Whatever comes: a CPC is digits, a point and two digits; a competition
// index lies from 0 to 100 with its level; months lie from 1 to 12 and
// have figures only beside a last month; whatever is left empty says why.
#include "suggest/core/VolumeDetails.h"
#include "tests/fuzz/Harness.h"

namespace tw::fuzz {

inline bool IsCpcText(const std::string& cpc) {
    const std::size_t point = cpc.find('.');
    return point != std::string::npos && point > 0 && cpc.size() == point + 3 &&
           cpc.find_first_not_of("0123456789.") == std::string::npos && cpc.find('.', point + 1) == std::string::npos;
}

inline std::string CheckCompetition(const Competition& c) {
    if (c.index && (*c.index < 0 || *c.index > 100))
        return "a competition index outside 0 to 100: " + std::to_string(*c.index);
    if (c.index && c.level != LevelOfIndex(*c.index))
        return "a competition index with another level";
    return {};
}

inline bool HasNote(const VolumeDetails& d, std::string_view start) {
    for (const std::string& note : d.notes)
        if (note.rfind(start, 0) == 0)
            return true;
    return false;
}

inline VolumeDetailPaths PresetPaths(bool dataForSeo) {
    VolumeDetailPaths p;
    if (dataForSeo) {
        SetVolumeDetailKey(p, "CpcPath", "cpc");
        SetVolumeDetailKey(p, "CompetitionPath", "competition_index");
        SetVolumeDetailKey(p, "MonthlyPath", "monthly_searches[]");
    } else {
        SetVolumeDetailKey(p, "CpcPath", "cpc.value");
        SetVolumeDetailKey(p, "CompetitionPath", "competition");
        SetVolumeDetailKey(p, "CompetitionMax", "1");
        SetVolumeDetailKey(p, "MonthlyPath", "trend[]");
        SetVolumeDetailKey(p, "MonthSearchesPath", "value");
    }
    return p;
}

inline std::string CheckVolumeDetails(std::string_view input, Meter& meter) {
    const auto parts = SplitAtNul(input, 2);
    const std::string_view text = parts.front();
    std::string cpcProblem, shareProblem, indexProblem;
    std::optional<std::string> cpc;
    std::optional<Competition> share, index;
    std::optional<int> month;
    std::vector<VolumeDetails> read[2];
    {
        auto scope = meter.Measure();
        cpc = ReadCpc(text, cpcProblem);
        share = ReadCompetition(text, 1, shareProblem);
        index = ReadCompetition(text, 100, indexProblem);
        month = ReadMonth(text);
        const JsonReply reply(parts.back());
        read[0] =
            ReadVolumeDetails(reply, *ParseJsonPath("tasks[0].result[]"), *ParseJsonPath("keyword"), PresetPaths(true));
        read[1] = ReadVolumeDetails(reply, *ParseJsonPath("data[]"), JsonPath{}, PresetPaths(false));
    }
    if (cpc.has_value() == !cpcProblem.empty() || (cpc && !IsCpcText(*cpc)))
        return "a CPC read from text that is not two decimals, or without a reason: " + cpc.value_or(cpcProblem);
    for (const auto* c : {&share, &index}) {
        if (*c)
            if (std::string why = CheckCompetition(**c); !why.empty())
                return why;
    }
    if (share.has_value() == !shareProblem.empty() || index.has_value() == !indexProblem.empty())
        return "a competition read with a reason, or refused without one";
    if (month && (*month < 1 || *month > 12))
        return "a month outside 1 to 12";
    for (const auto& details : read)
        for (const VolumeDetails& d : details) {
            if (!d.cpc.empty() ? !IsCpcText(d.cpc) : !HasNote(d, "no CPC"))
                return "a CPC that is not two decimals, or missing without a note: " + d.cpc;
            if (std::string why = CheckCompetition(d.competition); !why.empty())
                return why;
            if (!d.competition.index && d.competition.level == CompetitionLevel::Unknown &&
                !HasNote(d, "no competition"))
                return "a competition missing without a note";
            const MonthlySearches& m = d.months;
            if (m.lastMonth == 0 ? !m.Empty() : (m.lastMonth < 1 || m.lastMonth > 12))
                return "months without a last month, or a last month outside 1 to 12";
            if (m.Empty() && d.notes.empty())
                return "no monthly figures without a note";
        }
    return {};
}

// Each month's record and its JSON text read again, a few times the input.
inline const Target kVolumeDetailsTarget{"volume_details", CheckVolumeDetails, {.bytesPerInputByte = 128}};

} // namespace tw::fuzz
