#include "sources/core/Countries.h"

#include "base/Ascii.h"

#include <array>
#include <utility>

namespace tw {

namespace {
constexpr std::pair<const char*, int> kCountries[] = {
    {"ae", 784}, {"ar", 32},  {"at", 40},  {"au", 36},  {"ba", 70},  {"bd", 50},  {"be", 56},  {"bg", 100}, {"bh", 48},
    {"bo", 68},  {"br", 76},  {"by", 112}, {"ca", 124}, {"ch", 756}, {"cl", 152}, {"cn", 156}, {"co", 170}, {"cr", 188},
    {"cy", 196}, {"cz", 203}, {"de", 276}, {"dk", 208}, {"do", 214}, {"dz", 12},  {"ec", 218}, {"ee", 233}, {"eg", 818},
    {"es", 724}, {"fi", 246}, {"fr", 250}, {"gb", 826}, {"ge", 268}, {"gh", 288}, {"gr", 300}, {"gt", 320}, {"hk", 344},
    {"hn", 340}, {"hr", 191}, {"hu", 348}, {"id", 360}, {"ie", 372}, {"il", 376}, {"in", 356}, {"iq", 368}, {"is", 352},
    {"it", 380}, {"jo", 400}, {"jp", 392}, {"ke", 404}, {"kr", 410}, {"kw", 414}, {"kz", 398}, {"lb", 422}, {"lk", 144},
    {"lt", 440}, {"lu", 442}, {"lv", 428}, {"ma", 504}, {"md", 498}, {"me", 499}, {"mk", 807}, {"mt", 470}, {"mx", 484},
    {"my", 458}, {"ng", 566}, {"ni", 558}, {"nl", 528}, {"no", 578}, {"np", 524}, {"nz", 554}, {"om", 512}, {"pa", 591},
    {"pe", 604}, {"ph", 608}, {"pk", 586}, {"pl", 616}, {"pr", 630}, {"pt", 620}, {"py", 600}, {"qa", 634}, {"ro", 642},
    {"rs", 688}, {"ru", 643}, {"sa", 682}, {"se", 752}, {"sg", 702}, {"si", 705}, {"sk", 703}, {"sv", 222}, {"th", 764},
    {"tn", 788}, {"tr", 792}, {"tw", 158}, {"tz", 834}, {"ua", 804}, {"ug", 800}, {"us", 840}, {"uy", 858}, {"uz", 860},
    {"ve", 862}, {"vn", 704}, {"za", 710},
};
} // namespace

std::optional<int> CountryNumber(std::string_view alpha2) {
    for (const auto& [code, number] : kCountries)
        if (EqualsNoCase(alpha2, code))
            return number;
    return std::nullopt;
}

std::optional<int> AdsLocationCode(std::string_view alpha2) {
    if (const auto number = CountryNumber(alpha2))
        return 2000 + *number;
    return std::nullopt;
}

} // namespace tw
