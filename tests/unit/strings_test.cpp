// The game's words in the player's language: which language a device gets, the
// tables and what a missing key shows, the build's check of the tables, and
// the --lang flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/platform_services.h"
#include "game/game_types.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/ui.h"
#include "runtime/services/strings.h"
#include "strings_check/strings_check.h"
#include "support/checkout_paths.h"
#include "support/data_dir.h"
#include "support/run_app.h"

#include <functional>

namespace {

namespace fs = std::filesystem;
using engine::Locale;

TEST(Languages, TheFirstPreferredLocaleWeSpeakElseEnglish) {
    struct Case {
        std::vector<Locale> preferred;
        const char* want;
    };
    const Case cases[] = {
        {{}, "en"},
        {{{"de", "DE"}}, "de"},
        {{{"de", "AT"}}, "de"},
        {{{"fr", "CA"}, {"en", "US"}}, "fr"},
        {{{"ja", "JP"}, {"zh", ""}, {"ru", "RU"}, {"de", ""}}, "ru"},  // the first we speak, not the first
        {{{"pt", "BR"}}, "pt-BR"},
        {{{"pt", "PT"}}, "pt-BR"},  // any Portuguese is our Brazilian one
        {{{"pt", ""}}, "pt-BR"},
        {{{"ES", "mx"}}, "es"},  // case does not matter
        {{{"ja", "JP"}, {"ko", ""}}, "en"},
        {{{"", ""}, {"es", ""}}, "es"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::chooseLanguage(c.preferred), c.want) << c.preferred.size();
}

TEST(Languages, HeadlessRunsSpeakEnglishUnlessTold) {
    const std::vector<Locale> german{{"de", "DE"}};
    app::Options windowed, headless, told;
    headless.headless = true;
    told.headless = true;
    told.lang = "ru";
    EXPECT_EQ(app::languageOf(windowed, german), "de");
    EXPECT_EQ(app::languageOf(headless, german), "en");
    EXPECT_EQ(app::languageOf(told, german), "ru");
}

TEST(Languages, TheLangFlagTakesOnlyALanguageWeSpeak) {
    for (const char* lang : {"en", "es", "fr", "de", "pt-BR", "ru"}) {
        app::Options o;
        EXPECT_FALSE(app::parseCommandLine({"--lang", lang}, o)) << lang;
        EXPECT_EQ(o.lang, lang);
    }
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--lang", "pt"}, {"--lang", "EN"}, {"--lang", "it"}, {"--lang"}}) {
        app::Options o;
        const auto error = app::parseCommandLine(args, o);
        ASSERT_TRUE(error) << args.back();
        EXPECT_NE(error->find("--lang needs one of en, es, fr, de, pt-BR, ru"), std::string::npos) << *error;
    }
    EXPECT_NE(std::string(app::usage()).find("--lang LANG              the language: en, es, fr, de, pt-BR or ru"),
              std::string::npos);
}

/// A folder of string tables and scenes for one test, removed afterwards.
class Tables : public ::testing::Test {
protected:
    Tables() {
        engine::Log::setEcho(false);
        engine::Log::clear();
        fs::create_directories(root() / "strings");
        fs::create_directories(root() / "scenes");
    }
    fs::path root() const { return dir.path(); }
    void write(const std::string& file, const std::string& text) const { std::ofstream(root() / file) << text; }
    /// Every language with the same two keys, and a scene that names both.
    void writeGoodTables() const {
        for (const std::string& lang : engine::supportedLanguages())
            write("strings/" + lang + ".json", R"({"menu.play": "Play )" + lang + R"(", "exit.no": "No"})");
        write("scenes/menu.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Text", "textKey": "menu.play"}]},
                                                   {"name": "B", "components": [{"type": "Text", "textKey": "exit.no"}]}]})");
    }
    std::vector<std::string> check() const {
        return stringscheck::checkStrings(root().string(), checkout::builtAssetsDir() + "/fonts/DejaVuSans-Bold.ttf");
    }
    testsupport::DataDir dir;
};

TEST_F(Tables, ATableIsOneObjectOfKeysToTexts) {
    struct Case {
        const char* text;
        const char* error;  // part of the message; nullptr: read
    };
    const Case cases[] = {
        {R"({"a": "Á", "b.c": "Привет"})", nullptr},
        {R"({"a": 1})", "'a' must be a text that is not empty"},
        {R"({"a": ""})", "'a' must be a text that is not empty"},
        {R"({"": "x"})", "a key is empty"},
        {R"(["a"])", "must hold one object"},
        {R"({"a": "x",)", "de.json"},      // a syntax error names the file and the place
        {"{\"a\": \"\xff\"}", "de.json"},  // not UTF-8
    };
    for (const Case& c : cases) {
        write("strings/de.json", c.text);
        std::string error;
        const auto t = engine::StringTable::load((root() / "strings/de.json").string(), "de", error);
        if (!c.error) {
            ASSERT_TRUE(t) << c.text << ": " << error;
            EXPECT_EQ(*t->find("b.c"), "Привет");
            continue;
        }
        EXPECT_FALSE(t) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

TEST_F(Tables, AMissingKeyShowsTheEnglishOrTheKeyLoggedOnce) {
    write("strings/en.json", R"({"menu.play": "Play", "exit.no": "No"})");
    write("strings/de.json", R"({"menu.play": "Spielen"})");
    std::string error;
    const auto de = engine::Strings::load(root().string(), "de", error);
    ASSERT_TRUE(de) << error;
    EXPECT_EQ(de->language(), "de");
    EXPECT_EQ(de->text("menu.play"), "Spielen");
    EXPECT_EQ(de->text("exit.no"), "No");
    EXPECT_EQ(de->text("exit.no"), "No");
    EXPECT_EQ(de->text("gate.title"), "gate.title");
    int logged = 0;
    for (const auto& e : engine::Log::entries()) logged += e.level == engine::LogLevel::Error;
    EXPECT_EQ(logged, 2);
    EXPECT_TRUE(engine::Log::contains("'de' has no text for 'exit.no'; showing the English", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("no language has a text for 'gate.title'", engine::LogLevel::Error));
}

TEST_F(Tables, ATextShowsItsKeysWordsAndSetTextShowsItsOwn) {
    game::registerAllTypes();
    write("strings/en.json", R"({"menu.play": "Play"})");
    write("strings/de.json", R"({"menu.play": "Spielen"})");
    engine::Engine e;
    auto* text = e.createObject("Label")->addComponent<engine::Text>();
    text->textKey = "menu.play";
    EXPECT_EQ(text->displayed(), "menu.play") << "no strings: the key";
    std::string error;
    e.services().strings =
        std::make_shared<const engine::Strings>(*engine::Strings::load(root().string(), "de", error));
    EXPECT_EQ(text->displayed(), "Spielen");
    text->setText("Bake!");
    EXPECT_EQ(text->displayed(), "Bake!");
    EXPECT_TRUE(text->textKey.empty());
}

TEST_F(Tables, ABrokenTableSpeaksEnglishAndABrokenEnglishIsAnError) {
    write("strings/en.json", R"({"menu.play": "Play"})");
    write("strings/fr.json", R"({"menu.play": )");
    std::string error;
    const auto fr = engine::Strings::load(root().string(), "fr", error);
    ASSERT_TRUE(fr) << error;
    EXPECT_EQ(fr->language(), "en");
    EXPECT_EQ(fr->text("menu.play"), "Play");
    EXPECT_TRUE(engine::Log::contains("fr.json", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("speaking English instead", engine::LogLevel::Error));

    write("strings/en.json", R"({"menu.play": 3})");
    EXPECT_FALSE(engine::Strings::load(root().string(), "en", error));
    EXPECT_NE(error.find("en.json: 'menu.play' must be a text"), std::string::npos) << error;
    fs::remove(root() / "strings/en.json");
    EXPECT_FALSE(engine::Strings::load(root().string(), "fr", error));
    EXPECT_NE(error.find("fr.json"), std::string::npos) << error;
    EXPECT_NE(error.find("en.json"), std::string::npos) << error;
}

TEST_F(Tables, TheCheckNamesTheLanguageAndTheKey) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::vector<std::string> want;  // the problems, each as a part of its line
    };
    const Case cases[] = {
        {"all is well", [] {}, {}},
        {"a language lacks a key",
         [&] { write("strings/ru.json", R"({"menu.play": "Играть"})"); },
         {"ru: lacks the key 'exit.no' (English: \"No\")"}},
        {"a language has a key English lacks",
         [&] { write("strings/es.json", R"({"menu.play": "Jugar", "exit.no": "No", "exit.yes": "Sí"})"); },
         {"es: has the key 'exit.yes', which English lacks"}},
        {"a key no scene names",
         [&] {
             for (const std::string& lang : engine::supportedLanguages())
                 write("strings/" + lang + ".json", R"({"menu.play": "P", "exit.no": "N", "old.tip": "T"})");
         },
         {"every language: the key 'old.tip' (\"T\") is named by no scene or clip"}},
        {"a key a clip sets is used, a clip that sets words is not",
         [&] {
             for (const std::string& lang : engine::supportedLanguages())
                 write("strings/" + lang + ".json", R"({"menu.play": "P", "exit.no": "N", "loading.label2": "L.."})");
             fs::create_directories(root() / "clips");
             write("clips/dots.json", R"({"name": "Dots", "length": 1, "curves": [
                 {"property": "Text.textKey", "keys": [[0, "menu.play"], [0.5, "loading.label2"]]}]})");
             write("clips/words.json", R"({"name": "Words", "length": 1, "curves": [
                 {"property": "Text.text", "keys": [[0, "Loading."]]}]})");
         },
         {"clips/words.json: changes Text.text, words of one language; change Text.textKey"}},
        {"a key the code asks for is used",
         [&] {
             for (const std::string& lang : engine::supportedLanguages())
                 write("strings/" + lang + ".json", R"({"menu.play": "P", "exit.no": "N", "gate.title": "G"})");
             write("strings/keys_in_code.txt", "# the grown-ups' gate\ngate.title  # its title\n");
         },
         {}},
        {"a scene names a key the tables lack",
         [&] {
             write("scenes/more.json",
                   R"({"objects": [{"name": "C", "components": [{"type": "Text", "textKey": "exit.titel"}]}]})");
         },
         {"scenes/more.json: names the key 'exit.titel', which the tables lack"}},
        {"a letter the font lacks",
         [&] { write("strings/de.json", R"({"menu.play": "Spiel 蛋糕", "exit.no": "Nein"})"); },
         {"de: 'menu.play' has the letter U+86CB '蛋'", "de: 'menu.play' has the letter U+7CD5 '糕'"}},
        {"a language without its table",
         [&] { fs::remove(root() / "strings/pt-BR.json"); },
         {"pt-BR.json: no table for the language 'pt-BR'"}},
        {"a table of a language we do not speak",
         [&] { write("strings/it.json", R"({"menu.play": "Gioca"})"); },
         {"it.json: 'it' is not a language the game speaks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root() / "strings");
        fs::remove_all(root() / "scenes");
        fs::remove_all(root() / "clips");
        fs::create_directories(root() / "strings");
        fs::create_directories(root() / "scenes");
        writeGoodTables();
        c.spoil();
        const std::vector<std::string> problems = check();
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        EXPECT_EQ(problems.size(), c.want.size()) << all;
        for (const std::string& w : c.want) EXPECT_NE(all.find(w), std::string::npos) << w << "\n" << all;
    }
}

/// The language a run of the game says it speaks, with these arguments and environment.
testsupport::AppRun runSpeaking(const std::string& args, const std::string& env) {
    const testsupport::DataDir data;
    // A window shows only warnings unless asked: the choice is an info line.
    return testsupport::runApp(
        args + " --log info --scene 0.Home --seconds 0.1 --ads none --feed none --data-dir " + data.path(), env);
}

TEST(GameStrings, AHeadlessRunSpeaksEnglishUnlessToldElse) {
    for (const auto& [args, says] : {std::pair{"--headless --lang de", "strings: speaking de (--lang)"},
                                     std::pair{"--headless", "strings: speaking en (headless runs speak English"}}) {
        const auto r = runSpeaking(args, "LANGUAGE=ru LC_ALL=ru_RU.UTF-8");
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.output;
        EXPECT_TRUE(r.says(says)) << args << "\n" << r.output;
    }
}

// A window (offscreen) opens a GL renderer: in the sanitizer run this suite is
// among the GL tests of .ci/run.
TEST(AppLanguage, AWindowSpeaksWhatTheSystemPrefersUnlessToldElse) {
    struct Case {
        const char* args;
        const char* env;
        const char* says;
    };
    const Case cases[] = {
        {"", "LANGUAGE=ru LC_ALL=ru_RU.UTF-8", "strings: speaking ru (the system prefers ru"},
        {"", "LANGUAGE=ja:pt_PT:de", "strings: speaking pt-BR (the system prefers ja, pt_PT, de)"},
        {"", "LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C", "strings: speaking en"},
        {"--lang fr", "LANGUAGE=de", "strings: speaking fr (--lang)"},
    };
    for (const Case& c : cases) {
        const auto r = runSpeaking(c.args, c.env);
        EXPECT_EQ(r.exitCode, 0) << c.args << " " << c.env << "\n" << r.output;
        EXPECT_TRUE(r.says(c.says)) << c.args << " " << c.env << "\n" << r.output;
    }
}

TEST(GameStrings, WithoutItsEnglishWordsTheGameDoesNotStart) {
    const testsupport::DataDir assets;
    const fs::path root = assets.path();
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "strings");
    std::ofstream(root / "scenes/build.json")
        << R"({"scenes": [{"index": 0, "name": "0.Empty", "file": "empty.json"}]})";
    std::ofstream(root / "scenes/empty.json") << R"({"objects": []})";
    std::ofstream(root / "strings/en.json") << R"({"menu.play": ["Play"]})";
    const auto r = testsupport::runApp("--headless --seconds 0.1 --assets " + assets.path());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(r.says("the game's words cannot be read: ")) << r.output;
    EXPECT_TRUE(r.says("en.json: 'menu.play' must be a text")) << r.output;
    // A broken table of another language: English, and the game plays.
    std::ofstream(root / "strings/en.json") << R"({"menu.play": "Play"})";
    std::ofstream(root / "strings/ru.json") << "{";
    const auto ru = testsupport::runApp("--headless --seconds 0.1 --lang ru --assets " + assets.path());
    EXPECT_EQ(ru.exitCode, 0) << ru.output;
    EXPECT_TRUE(ru.says("ru.json")) << ru.output;
    EXPECT_TRUE(ru.says("strings: speaking en (--lang)")) << ru.output;
}

TEST(GameStrings, TheGamesOwnTablesPassTheCheck) {
    const auto problems = stringscheck::checkStrings(checkout::sourceDir() + "/assets",
                                                     checkout::builtAssetsDir() + "/fonts/DejaVuSans-Bold.ttf");
    for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
