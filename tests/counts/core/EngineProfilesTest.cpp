#include "counts/core/EngineProfiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

EngineSettings Read(std::string_view program, std::string_view user = {}) {
    EngineSettings settings;
    ApplyEngineFile(settings, "/opt/tarnwick/engines.ini", program);
    ApplyEngineFile(settings, "/home/u/.config/tarnwick/engines.ini", user);
    return settings;
}

std::string Problems(const EngineSettings& settings) {
    std::string text;
    for (const auto& p : settings.problems)
        text += p.file + ":" + std::to_string(p.line) + ": " + p.what + "\n";
    return text;
}

TEST(EngineProfiles, WithoutFilesTheBuiltInEnginesStand) {
    const EngineSettings settings = Read("");
    EXPECT_EQ(settings.engines, BuiltInEngines());
    EXPECT_EQ(settings.proxy.kind, ProxySetting::None);
    EXPECT_TRUE(settings.problems.empty());
    for (const EngineProfile& e : settings.engines)
        EXPECT_EQ(BuildSourceRequest(e.request, true, "golf clubs").options, RequestOptions{})
            << "today's request bytes: " << e.name;
}

TEST(EngineProfiles, EveryKeyReplacesItsPartOfTheProfile) {
    const EngineSettings settings = Read("; a search API in the Google column\n"
                                         "[google]\n"
                                         "Address = https://api.example/s?k={keyword}&exact={quote}\n"
                                         "SkipFrom=\n"
                                         "SkipTo=\n"
                                         "CountFrom=\" of \"\n"
                                         "countto='</b>'\n"
                                         "PauseMs=250\n"
                                         "JitterMs=50\n"
                                         "Concurrency=4\n"
                                         "UserAgent=Tester/1.0 (test)\n"
                                         "Header2=Accept-Language: de\n"
                                         "Header1=X-Api-Key: k1\n"
                                         "[Network]\n"
                                         "Proxy=socks5://127.0.0.1:1080\n"
                                         "ParallelEngines=Yes\n");
    ASSERT_TRUE(settings.problems.empty()) << Problems(settings);
    const EngineProfile& g = settings.engines[0];
    EXPECT_EQ(RequestAddress(g.request, true, "a b"), "https://api.example/s?k=a+b&exact=%22");
    EXPECT_EQ(g.skipFrom, "");
    EXPECT_EQ(g.skipTo, "");
    EXPECT_EQ(g.countFrom, " of ");
    EXPECT_EQ(g.countTo, "</b>");
    EXPECT_EQ(g.request.pauseMs, 250);
    EXPECT_EQ(g.request.jitterMs, 50);
    EXPECT_EQ(g.request.concurrency, 4);
    EXPECT_TRUE(settings.parallelEngines);
    EXPECT_EQ(BuildSourceRequest(g.request, true, "a b").options.userAgent, "Tester/1.0 (test)");
    EXPECT_EQ(BuildSourceRequest(g.request, true, "a b").options.extraHeaders,
              (std::vector<std::string>{"X-Api-Key: k1", "Accept-Language: de"}));
    EXPECT_EQ(CutCount(g, "<font size=-1>Results 1 of <b>9</b>"), "<b>9");
    EXPECT_EQ(settings.engines[1], BuiltInEngines()[1]);
    EXPECT_EQ(settings.engines[2], BuiltInEngines()[2]);
    EXPECT_EQ(settings.proxy.kind, ProxySetting::Socks5);
    EXPECT_EQ(settings.proxy.host, "127.0.0.1");
    EXPECT_EQ(settings.proxy.port, 1080);
}

TEST(EngineProfiles, TheUsersFileGoesKeyByKeyOverTheProgramFolders) {
    const EngineSettings settings = Read("[Yahoo]\nCountFrom=<count>\nCountTo=</count>\nHeader1=X-A: 1\n"
                                         "[Network]\nProxy=http://127.0.0.1:3128\n",
                                         "[YAHOO]\ncountTO=</n>\nHeader1=\nHeader2=X-B: 2\n[Network]\nProxy=\n");
    ASSERT_TRUE(settings.problems.empty()) << Problems(settings);
    const EngineProfile& y = settings.engines[1];
    EXPECT_EQ(y.countFrom, "<count>");
    EXPECT_EQ(y.countTo, "</n>");
    EXPECT_EQ(BuildSourceRequest(y.request, true, "a b").options.extraHeaders, std::vector<std::string>{"X-B: 2"});
    EXPECT_EQ(y.request.address, BuiltInEngines()[1].request.address);
    EXPECT_EQ(settings.proxy.kind, ProxySetting::None) << "an empty Proxy goes back to direct connections";
}

TEST(EngineProfiles, ALineThatCannotBeUsedIsReportedWithItsLineAndChangesNothingElse) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"[Bing]", "unknown section [Bing]"},
        {"Adress=http://x/{keyword}", "unknown key \"Adress\""},
        {"Address=http://example.com/search?q=golf", "{keyword}"},
        {"Address=ftp://example.com/{keyword}", "http:// or https://"},
        {"Address=example.com/{keyword}", "http:// or https://"},
        {"Address=http:///{keyword}", "host"},
        {"CountFrom=", "CountFrom is empty"},
        {"CountTo=\"\"", "CountTo is empty"},
        {"PauseMs=soon", "PauseMs is not a number"},
        {"PauseMs=-5", "PauseMs is not a number"},
        {"JitterMs=1.5", "JitterMs is not a number"},
        {"PauseMs=99999999999", "PauseMs is not a number"},
        {"Concurrency=0", "Concurrency is not a number of requests from 1 to 32"},
        {"Concurrency=33", "Concurrency is not a number"},
        {"Concurrency=many", "Concurrency is not a number"},
        {"Header3=Host: evil.example", "Header3"},
        {"Header4=Transfer-Encoding: chunked", "Header4"},
        {"Header5=no colon", "Header5"},
        {"Header10=X-Ten: 10", "unknown key \"Header10\""},
        {"Address", "has no \"=\""},
        {"UserAgent=Again/2", "UserAgent stands twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is line 3; the lines around it still apply.
        const std::string text = std::string("[Google]\nUserAgent=Before/1\n") + c.line + "\nHeader9=X-After: 1\n";
        const EngineSettings settings = Read(text);
        ASSERT_EQ(settings.problems.size(), 1u) << Problems(settings);
        EXPECT_EQ(settings.problems[0].file, "/opt/tarnwick/engines.ini");
        EXPECT_EQ(settings.problems[0].line, 3);
        EXPECT_NE(settings.problems[0].what.find(c.reason), std::string::npos) << settings.problems[0].what;
        EngineProfile expected = BuiltInEngines()[0];
        expected.request.userAgent = "Before/1";
        if (std::string_view(c.line) != "[Bing]")
            expected.request.headers[8] = "X-After: 1";
        EXPECT_EQ(settings.engines[0], expected);
    }
}

TEST(EngineProfiles, NetworkAndPlacementProblems) {
    const EngineSettings settings = Read("Stray=1\n[Network]\nProxy=ftp://127.0.0.1:21\nTimeout=5\n[Google]\n"
                                         "CountTo=</i>\n[google]\nCountTo=</u>\n",
                                         "[Network]\nProxy=socks5://127.0.0.1:0\nParallelEngines=sometimes\n");
    ASSERT_EQ(settings.problems.size(), 6u) << Problems(settings);
    EXPECT_EQ(settings.problems[0].line, 1);
    EXPECT_NE(settings.problems[0].what.find("before any section"), std::string::npos);
    EXPECT_EQ(settings.problems[1].line, 3);
    EXPECT_NE(settings.problems[1].what.find("Proxy"), std::string::npos);
    EXPECT_EQ(settings.problems[2].line, 4);
    EXPECT_NE(settings.problems[2].what.find("Timeout"), std::string::npos);
    EXPECT_EQ(settings.problems[3].line, 7);
    EXPECT_NE(settings.problems[3].what.find("stands twice"), std::string::npos);
    EXPECT_EQ(settings.problems[4].file, "/home/u/.config/tarnwick/engines.ini");
    EXPECT_EQ(settings.problems[4].line, 2);
    EXPECT_EQ(settings.problems[5].what, "ParallelEngines is neither yes nor no: \"sometimes\"");
    EXPECT_FALSE(settings.parallelEngines);
    EXPECT_EQ(settings.engines[0].countTo, "</i>") << "only the first [Google] counts";
    EXPECT_EQ(settings.proxy.kind, ProxySetting::None);
}

PresetLibrary TwoPresets() {
    PresetLibrary presets;
    presets.Add("/opt/tarnwick/presets/serpapi-google.ini",
                "; SerpApi: Google's results through an API.\n"
                "Name=SerpApi (Google)\nKind=counts\n"
                "Address=https://serpapi.com/search.json?engine=google&q={quote}{keyword}{quote}&api_key={apikey}\n"
                "CountPath=search_information.total_results\nErrorPath=error\nPauseMs=1000\n");
    presets.Add("/opt/tarnwick/presets/dataforseo.ini",
                "Name=DataForSEO\nKind=counts\nAddress=https://api.dataforseo.com/v3/serp\nMethod=post\n"
                "ContentType=application/json\nLogin={apikey}\nBody=[{\"keyword\":\"{keyword}\"}]\n"
                "CountPath=tasks[0].result[0].se_results_count\nBogus=1\n");
    presets.Add("/opt/tarnwick/presets/google-suggest.ini", "Name=Google\nKind=suggestions\nAddress=x\n");
    return presets;
}

TEST(EngineProfiles, APresetStartsTheColumnAfreshAndTheSectionsKeysGoOverIt) {
    EngineSettings settings;
    settings.presets = TwoPresets();
    ApplyEngineFile(settings, "/opt/tarnwick/engines.ini", "[Google]\nHeader1=X-Reseller: r\nPauseMs=5\n");
    ApplyEngineFile(settings, "/u/engines.ini",
                    "[Search]\nCountry=DE\nLanguage=de\n"
                    "[Google]\nApiKey=abc\nPauseMs=2000\nPreset= serpapi google \n"
                    "[Msn]\nPreset=DATAFORSEO\nApiKey=me:pw\n"
                    "[Yahoo]\nPreset=Google\n");
    ASSERT_EQ(settings.problems.size(), 2u) << Problems(settings);
    EXPECT_EQ(settings.problems[0].file, "/opt/tarnwick/presets/dataforseo.ini");
    EXPECT_EQ(settings.problems[0].line, 9);
    EXPECT_NE(settings.problems[0].what.find("unknown key \"Bogus\""), std::string::npos);
    EXPECT_EQ(settings.problems[1].line, 12);
    EXPECT_NE(settings.problems[1].what.find("no preset is named \"Google\"; the presets are \"DataForSEO\", "
                                             "\"SerpApi (Google)\""),
              std::string::npos)
        << "a suggestion preset is not one for an engine column: " << settings.problems[1].what;

    const EngineProfile& g = settings.engines[0];
    EXPECT_EQ(g.request.preset, "SerpApi (Google)");
    EXPECT_EQ(g.countPath, "search_information.total_results");
    EXPECT_EQ(g.request.pauseMs, 2000) << "the section's own key goes over the preset's";
    EXPECT_EQ(g.request.headers[0], "") << "nothing of the column's earlier profile stays";
    EXPECT_EQ(g.request.country, "de");
    EXPECT_EQ(BuildSourceRequest(g.request, false, "golf").address,
              "https://serpapi.com/search.json?engine=google&q=golf&api_key=abc");

    const EngineProfile& m = settings.engines[2];
    EXPECT_EQ(m.name, "Msn");
    EXPECT_EQ(m.column, 5);
    const FilledRequest post = BuildSourceRequest(m.request, false, "golf");
    EXPECT_EQ(post.options.method, "POST");
    EXPECT_EQ(post.options.login, "me:pw");
    EXPECT_EQ(post.options.body, R"([{"keyword":"golf"}])");
    EngineProfile yahoo = BuiltInEngines()[1];
    yahoo.request.country = yahoo.request.language = "de";
    EXPECT_EQ(settings.engines[1], yahoo) << "an unknown preset changes nothing";
    EXPECT_EQ(settings.search.country, "de");
}

TEST(EngineProfiles, TheKeysOfServicesAreCheckedWithoutShowingThem) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"Method=PUT", "Method is not GET or POST"},
        {"CountPath=a..b", "CountPath \"a..b\" is not a path"},
        {"ErrorPath=[x]", "ErrorPath \"[x]\" is not a path"},
        {"DigitsOnly=maybe", "DigitsOnly is neither yes nor no"},
        {"Login=secretwithoutcolon", "Login is not login:password"},
        {"ApiKey secretwithoutcolon", "the line has no \"=\""},
        {"Preset=Nothing", "no preset is named \"Nothing\"; the presets folder beside the program holds none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const EngineSettings settings =
            Read(std::string("[Yahoo]\nAddress=https://a.example/x\nBody={keyword}\n[Google]\n") + c.line + "\n");
        ASSERT_EQ(settings.problems.size(), 1u) << Problems(settings);
        EXPECT_EQ(settings.problems[0].line, 5);
        EXPECT_NE(settings.problems[0].what.find(c.reason), std::string::npos) << settings.problems[0].what;
        EXPECT_EQ(settings.problems[0].what.find("secretwithoutcolon"), std::string::npos);
        EXPECT_EQ(settings.engines[0], BuiltInEngines()[0]);
    }
    // A key pasted alone before any section, and a proxy's login.
    const EngineSettings stray =
        Read("secretwithoutcolon\n[Network]\nProxy=socks5://me:secretwithoutcolon@127.0.0.1:1080\n");
    ASSERT_EQ(stray.problems.size(), 2u) << Problems(stray);
    const std::string message = SettingsProblemsMessage(stray.problems);
    EXPECT_EQ(message.find("secretwithoutcolon"), std::string::npos) << message;
    EXPECT_NE(message.find("\"socks5://\xE2\x80\xA6@127.0.0.1:1080\""), std::string::npos) << message;

    const EngineSettings search = Read("[Search]\nCountry=usa\nLanguage=english\nLanguage=pt-BR\n");
    ASSERT_EQ(search.problems.size(), 3u) << Problems(search);
    EXPECT_EQ(search.search.country, "us");
    EXPECT_EQ(search.search.language, "en");

    // Codes of no country or language are named; "uk" is taken, its
    // location being gb's.
    const EngineSettings none = Read("[Search]\nCountry=xx\nLanguage=qq\n");
    ASSERT_EQ(none.problems.size(), 2u) << Problems(none);
    EXPECT_EQ(none.problems[0].what, "Country \"xx\" is no country's code; codes are such as us, gb or de");
    EXPECT_EQ(none.problems[1].what, "Language \"qq\" is no language's code; codes are such as en, de or pt-BR");
    EXPECT_EQ(none.search.country, "us");
    const EngineSettings uk = Read("[Search]\nCountry=uk\n");
    EXPECT_TRUE(uk.problems.empty()) << Problems(uk);
    EXPECT_EQ(uk.search.country, "uk");

    const EngineSettings api =
        Read("[Msn]\nAddress=https://a.example/v\nMethod=Post\nBody={\"q\":\"{keyword}\"}\n"
             "DigitsOnly=yes\nErrorPath=response.status\nErrorUnless=OK\n[Search]\nLanguage=pt-BR\n");
    ASSERT_TRUE(api.problems.empty()) << Problems(api);
    EXPECT_EQ(api.engines[2].request.method, "POST");
    EXPECT_TRUE(api.engines[2].digitsOnly);
    EXPECT_EQ(api.engines[2].request.language, "pt-BR");
    EXPECT_EQ(api.engines[0].request.language, "pt-BR") << "[Search] is every column's";
}

TEST(EngineProfiles, TheMessageNamesFileLineAndReasonOfEach) {
    const std::string message =
        SettingsProblemsMessage({{"/opt/tarnwick/engines.ini", 3, "CountFrom is empty"}, {"/u/engines.ini", 9, "x"}});
    EXPECT_NE(message.find("\n/opt/tarnwick/engines.ini, line 3: CountFrom is empty"), std::string::npos) << message;
    EXPECT_NE(message.find("\n/u/engines.ini, line 9: x"), std::string::npos) << message;
    std::vector<ProfileProblem> many(25, {"f", 1, "bad"});
    EXPECT_NE(SettingsProblemsMessage(many).find("and 5 more"), std::string::npos);
}

TEST(EngineProfiles, TheSuggestionSectionsAreLeftToTheirReader) {
    EngineSettings engines;
    ApplyEngineFile(engines, "f.ini", "[Suggest]\nListPath=[1][]\n[Volume]\nName=x\n[Other]\n");
    ASSERT_EQ(engines.problems.size(), 1u);
    EXPECT_EQ(engines.problems[0].line, 5);
}

} // namespace
} // namespace tw
