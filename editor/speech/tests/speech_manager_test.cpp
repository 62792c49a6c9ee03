/*
 * Drives the speech manager against a recording engine and compares what arrives there, either as
 * single pieces (Texts) or as finished utterances (Said). The manager turns text into readings and
 * number words and passes them on piece by piece; the engine gathers them while its batch flag is
 * set and speaks them when the batch ends. An engine exists only after a selection, so the
 * fixture's Use comes first and Forget clears the record between cases. The fake pump supplies
 * waiting keys and the clock, so interruptions and time limits need no real time.
 */
#include "editor/speech/speech_manager.h"

#include <filesystem>

#include "editor/speech/tests/speech_fixture.h"

namespace {

using speech_test::SpeechTest;
namespace fs = std::filesystem;

TEST_F(SpeechTest, NumbersAreReadAsJapaneseNumbers) {
    Use(kEnginePcTalker);
    const std::string sixtyFour(64, '7');
    struct Case { std::string text; std::string said; };
    // Digits are grouped in fours from the right: 1234567890 becomes 12, 3456 and 7890, each
    // followed by its unit word. Within a group a one before ten, hundred or thousand is not said,
    // so 100 is just the hundred word, but 10000 keeps its one. Some digits fuse with their unit
    // into one piece, as in 600.
    const Case cases[] = {
        {"007", "ｾﾞﾛ|ｾﾞﾛ|ﾅﾅ"},  // every leading zero alone
        {"0", "ｾﾞﾛ"},
        {"1234567890", "ｼﾞｭｳ|ﾆ|ｵｸ|ｻﾝ|ｾﾞﾝ|ﾖﾝ|ﾋｬｸ|ｺﾞ|ｼﾞｭｳ|ﾛｸ|ﾏﾝ|ﾅﾅ|ｾﾝ|ﾊｯﾋﾟｬｸ|ｷｭｰ|ｼﾞｭｳ"},
        {"10000", "ｲﾁ|ﾏﾝ"},
        {"300", "ｻﾝ|ﾋﾞｬｸ"},
        {"600", "ﾛｯﾋﾟｬｸ"},
        {"3000", "ｻﾝ|ｾﾞﾝ"},
        {"100", "ﾋｬｸ"},
        {"1000000", "ﾋｬｸ|ﾏﾝ"},
        {"1000000000", "ｼﾞｭｳ|ｵｸ"},
        // Twelve digits: the first four, the hundred-million unit, the rest.
        {"123456789012",
         "ｾﾝ|ﾆ|ﾋｬｸ|ｻﾝ|ｼﾞｭｳ|ﾖﾝ|ｵｸ|ｺﾞ|ｾﾝ|ﾛｯﾋﾟｬｸ|ﾅﾅ|ｼﾞｭｳ|ﾊﾁ|ﾏﾝ|ｷｭｰ|ｾﾝ|ｼﾞｭｳ|ﾆ"},
        // A group of four zeros says no unit word; an all-zero low part nothing.
        {"1000000000005", "ｲﾁ|ﾁｮｰ|ｺﾞ"},
        {"500000000000", "ｺﾞ|ｾﾝ|ｵｸ"},
        // Past 32 bits, including the value a failed parse gives.
        {"4294967296",
         "ﾖﾝ|ｼﾞｭｳ|ﾆ|ｵｸ|ｷｭｰ|ｾﾝ|ﾖﾝ|ﾋｬｸ|ｷｭｰ|ｼﾞｭｳ|ﾛｸ|ﾏﾝ|ﾅﾅ|ｾﾝ|ﾆ|ﾋｬｸ|ｷｭｰ|ｼﾞｭｳ|ﾛｸ"},
        {"4294967295",
         "ﾖﾝ|ｼﾞｭｳ|ﾆ|ｵｸ|ｷｭｰ|ｾﾝ|ﾖﾝ|ﾋｬｸ|ｷｭｰ|ｼﾞｭｳ|ﾛｸ|ﾏﾝ|ﾅﾅ|ｾﾝ|ﾆ|ﾋｬｸ|ｷｭｰ|ｼﾞｭｳ|ｺﾞ"},
        {sixtyFour, sixtyFour},  // beyond the largest unit: as it stands
        // Numbers end at anything that is not a digit.
        {"ｱ12ｲ", "ｱ|ｼﾞｭｳ|ﾆ|ｲ"},
        {"a+b", "aﾌﾟﾗｽb"},  // readings join the text around them
    };
    for (const Case& c : cases) {
        Forget();
        manager.Speak(c.text.c_str(), 1);
        // The bars show where one piece ends and the next begins; the engine joins the pieces
        // without them, which is why a single utterance is expected below.
        EXPECT_EQ(Texts(), c.said) << c.text;
        ASSERT_EQ(Said().size(), 1u) << c.text;  // one utterance
        EXPECT_EQ(engine->m_Batch, 0);
    }
}

TEST_F(SpeechTest, SpeakNumberOnItsOwn) {
    Use(kEnginePcTalker);
    // The batch stays open across the loop. Forget clears the recorded lists but not the engine's
    // own text, so the checks look at the pieces handed over and not at utterances.
    manager.SetBatch(1);
    struct Case { const char* digits; const char* said; };
    // Leading zeros are skipped here, so "05" gives only five and "000" gives nothing; in Speak
    // the same zeros are said one by one. Text with a non-digit is passed on unchanged.
    const Case cases[] = {
        {"", ""}, {"000", ""}, {"0", "ｾﾞﾛ"}, {"05", "ｺﾞ"}, {"12a", "12a"},
    };
    for (const Case& c : cases) {
        Forget();
        manager.SpeakNumber(c.digits);
        EXPECT_EQ(Texts(), c.said) << c.digits;
    }
}

TEST_F(SpeechTest, DoubleBlanksPauseOnlyOnEnginesThatTakeTheMarker) {
    const std::string pause = "\x01\x0A";
    struct Case { int type; bool collecting; const char* text; std::vector<std::string> said; };
    // Each blank that follows another blank counts as one double blank, so three blanks hold two
    // of them. That gives two pauses on the SAPI engines and two times two, or four, blanks on the
    // reader. A single blank between kana is dropped.
    const Case cases[] = {
        {kEngineSapi5, false, "ｱ  ｲ", {"ｱ", pause + "ｲ"}},
        {kEngineSapi4, false, "ｱ  ｲ", {"ｱ", pause + "ｲ"}},
        {kEngineSapi5, false, "ｱ   ｲ", {"ｱ", pause, pause + "ｲ"}},  // three blanks, two pauses
        {kEnginePcTalker, false, "ｱ  ｲ", {"ｱ  ｲ"}},
        {kEngineReader, false, "ｱ   ｲ", {"ｱ    ｲ"}},
        {kEngineDocTalker, false, "ｱ  ｲ", {"ｱ  ｲ"}},
        {kEngineSapi5, true, "ｱ  ｲ", {"ｱ  ｲ"}},  // a caller's collection is not broken up
        {kEnginePcTalker, false, "ｱ ｲ", {"ｱｲ"}},
    };
    for (const Case& c : cases) {
        Use(c.type);
        if (c.collecting) manager.SetBatch(1);
        manager.Speak(c.text, 1);
        // Closing the batch is what makes the collected text an utterance, so it has to come
        // before Said is compared.
        if (c.collecting) manager.SetBatch(0);
        EXPECT_EQ(Said(), c.said) << c.type << " " << c.text;
    }
}

TEST_F(SpeechTest, PauseMarkersInTheTextSplitTheUtterance) {
    Use(kEnginePcTalker);
    manager.Speak("ｱ\x01\x05ｲ", 1);
    // The marker is two bytes and opens the new utterance; it is not left at the end of the old
    // one.
    EXPECT_EQ(Said(), (std::vector<std::string>{"ｱ", "\x01\x05ｲ"}));
    Forget();
    manager.Speak("ｱ\x01", 1);  // a marker cut short is dropped
    EXPECT_EQ(Said(), (std::vector<std::string>{"ｱ"}));
}

TEST_F(SpeechTest, LongTextsAreSpokenWholeWithoutOverrunningAPiece) {
    Use(kEnginePcTalker);
    // The three texts strain the piece limit in different ways: plain text of 700 bytes, 100
    // symbols that grow from one byte to a four-byte reading each, and an unbroken run of 300
    // digits.
    std::string kana(700, '\xB1');  // ｱ
    std::string plus, plusSaid;
    for (int i = 0; i < 100; ++i) {
        plus += "+";
        plusSaid += "ﾌﾟﾗｽ";
    }
    std::string digits(300, '9');
    for (const std::string* text : {&kana, &plus, &digits}) {
        Forget();
        manager.Speak(text->c_str(), 1);
        ASSERT_EQ(Said().size(), 1u);
        // Strictly less than kPieceSize, which leaves room for the terminator in a buffer of that
        // size.
        for (const std::string& t : engine->m_Texts) EXPECT_LT(t.size(), CSpeechManager::kPieceSize);
        if (text != &digits) {
            EXPECT_EQ(Said()[0], text == &kana ? kana : plusSaid);
        }
    }
    // Relies on the digits being last in the loop, since the record still holds their utterance.
    EXPECT_EQ(Said()[0], digits);  // far past the largest unit: as it stands
}

// Values 0 and 2 let a waiting key run first and then give up the text; value 1 skips that test
// and speaks regardless.
TEST_F(SpeechTest, TypingTestDropsTextWhenAKeyDownWaits) {
    Use(kEnginePcTalker);
    using Call = std::function<void(CSpeechManager&, int)>;
    const BYTE cells[] = {0x81, 0};
    const std::pair<const char*, Call> calls[] = {
        {"Speak", [](CSpeechManager& m, int must) { m.Speak("ｱ", must); }},
        {"SpeakExpanded", [](CSpeechManager& m, int must) { m.SpeakExpanded("ｱ", 1, must); }},
        {"SpeakLine", [&](CSpeechManager& m, int must) { m.SpeakLine(cells, must); }},
    };
    speech_test::FakeTranslator translator;
    // Listing the blank cell makes it yield a blank even with mode bit 20 set, when an unlisted
    // cell would write nothing.
    translator.kana = {{0x81, "ｱ"}, {0x20, " "}};
    manager.SetTranslator(&translator);
    for (const auto& [name, call] : calls) {
        for (int must : {0, 2, 1}) {
            Forget();
            bool ran = false;
            // The handler calls Speak from inside the outer call. The pump removes a message
            // before running it, so this nested Speak finds no waiting key and is not dropped
            // itself.
            pump.PostKeyDown([&] {
                ran = true;
                manager.Speak("ｷｰ", 0);
            });
            call(manager, must);
            if (must == 1) {
                EXPECT_FALSE(ran) << name;
                EXPECT_EQ(Said(), (std::vector<std::string>{"ｱ"})) << name;
                // The key was never dispatched, and left in the queue it would interrupt the next
                // function's first case.
                pump.queue.clear();
            } else {
                // The key's handler ran, and what it said was spoken at once.
                EXPECT_TRUE(ran) << name << must;
                EXPECT_EQ(Said(), (std::vector<std::string>{"ｷｰ"})) << name << must;
                EXPECT_EQ(engine->m_Batch, 0) << name;
                EXPECT_STREQ(engine->m_Text, "") << name;
            }
        }
    }
}

TEST_F(SpeechTest, SpeakCharReadsLettersByNameOnlyForTheScreenReader) {
    struct Case { int type; BYTE c; const char* said; };
    // A letter gets its name on the reader, while SAPI 5 receives the bare letter. Blank and zero
    // hand over no text.
    const Case cases[] = {
        {kEngineReader, 'b', "ﾋﾞｰ"}, {kEngineReader, 'Z', "ｾﾞｯﾄ"}, {kEngineSapi5, 'b', "b"},
        {kEnginePcTalker, '7', "ﾅﾅ"}, {kEngineReader, ' ', ""},     {kEngineReader, 0, ""},
        {kEngineReader, '?', "ｸｴｽﾁｮﾝ"},
    };
    for (const Case& c : cases) {
        Use(c.type);
        manager.SpeakChar(c.c);
        EXPECT_EQ(Texts(), c.said) << c.type << " " << static_cast<int>(c.c);
    }
}

TEST_F(SpeechTest, BatchCollectsSeveralCallsIntoOneUtterance) {
    Use(kEnginePcTalker);
    manager.Speak("ｱ", 1);
    manager.SetBatch(1);
    EXPECT_EQ(manager.IsBatch(), 1);
    manager.Speak("ｲ", 1);
    manager.SetBatch(1);  // already open: nothing changes
    manager.Speak("12", 1);
    EXPECT_EQ(Said().size(), 1u);
    manager.SetBatch(0);
    // The second SetBatch(1) must not discard what was gathered, so the kana and the words for 12
    // come out joined.
    EXPECT_EQ(Said(), (std::vector<std::string>{"ｱ", "ｲｼﾞｭｳﾆ"}));
    EXPECT_EQ(manager.IsBatch(), 0);

    // Opening a collection discards text still waiting in the engine.
    engine->m_Batch = 1;
    engine->Speak("ｽﾃﾙ");
    engine->m_Batch = 0;
    manager.SetBatch(1);
    manager.Speak("ｳ", 1);
    manager.SetBatch(0);
    EXPECT_EQ(Said().back(), "ｳ");
}

TEST_F(SpeechTest, EveryCallIsANoOpWhileSpeechIsOff) {
    speech_test::FakeTranslator translator;
    translator.kana = {{0x81, "ｱ"}};
    manager.SetTranslator(&translator);
    const BYTE cells[] = {0x81, 0};
    struct Setup { int type; BYTE level; };
    // Speech is off in three ways: a level of zero, a level with other bits but no voice bit, and
    // the voice bit set on the engine of type none.
    for (Setup s : {Setup{kEnginePcTalker, 0}, Setup{kEngineSapi5, kLevelSpeedMask | kLevelDetailed},
                    Setup{kEngineNone, kLevelVoiceOn}}) {
        Use(s.type, s.level);
        manager.SetLevel(s.level);  // the silent engine gets its level only this way
        bool ran = false;
        pump.PostKeyDown([&] { ran = true; });
        // Starts at a value the call would not leave, so the check below proves that
        // SpeakCharDetail writes its result even when it says nothing.
        int empty = -1;
        manager.Speak("ｱ", 0);
        manager.Speak("ｱ", 1);
        manager.SpeakExpanded("ｱ", 1, 1);
        manager.SpeakNumber("12");
        manager.SpeakNumber(std::string(64, '7').c_str());
        manager.SpeakChar('a');
        manager.SpeakCharDetail(0x81, &empty);
        manager.SpeakLine(cells, 1);
        manager.SpeakMixed("a1", 1, 1, 0);
        manager.SetBatch(1);
        EXPECT_EQ(manager.IsBatch(), 0);
        EXPECT_EQ(engine->m_Batch, 0);
        // Compares the raw list, because Texts would hide an empty text that had been handed over.
        EXPECT_TRUE(engine->m_Texts.empty()) << s.type;
        EXPECT_FALSE(ran);  // not even the typing test runs
        EXPECT_EQ(empty, 0);
        EXPECT_TRUE(translator.modesSeen.empty());
        pump.queue.clear();
    }
}

TEST_F(SpeechTest, WaitDoneIsBounded) {
    Use(kEnginePcTalker);
    // Without pumping: at most 2000 checks, even while the engine speaks on.
    engine->m_SpeakingPolls = -1;
    manager.WaitDone(0);
    EXPECT_EQ(engine->m_IsSpeakingCalls, CSpeechManager::kWaitChecks);

    // Pumping: messages are dispatched until the engine is silent and no
    // collection is open.
    engine->m_SpeakingPolls = 3;
    manager.SetBatch(1);
    int handled = 0;
    pump.Post([&] { ++handled; });
    pump.Post([&] { ++handled; });
    pump.Post([&] { manager.SetBatch(0); });
    pump.Post([&] { ++handled; });
    manager.WaitDone(1);
    EXPECT_EQ(engine->m_SpeakingPolls, 0);
    EXPECT_EQ(manager.IsBatch(), 0);
    EXPECT_EQ(handled, 2);           // the last message was not needed
    EXPECT_EQ(pump.queue.size(), 1u);

    // An engine that never ends: the wait gives up after its limit.
    engine->m_SpeakingPolls = -1;
    std::uint64_t start = pump.clock;
    manager.WaitDone(1);
    EXPECT_GE(pump.clock - start, CSpeechManager::kWaitLimitMs);
    // The fake clock moves only through Wait, so the overshoot can be at most one step. The
    // message left over from the previous wait is dispatched here as well and costs no time.
    EXPECT_LE(pump.clock - start, CSpeechManager::kWaitLimitMs + CSpeechManager::kWaitStepMs);

    // A handler that closes the engine ends the wait.
    engine->m_SpeakingPolls = -1;
    pump.Post([&] { manager.Close(); });
    manager.WaitDone(1);
    // Asks the manager, because Close does not reset the fixture's own engine pointer.
    EXPECT_EQ(manager.GetEngine(), nullptr);
}

TEST_F(SpeechTest, FailedSelectionLeavesNoEngineAndTypeZero) {
    speech_test::FakeConverter broken;
    broken.loads = FALSE;
    struct Case { const char* why; int type; const char* voice; bool useConverter; bool brokenConverter;
                  bool failOpen; bool noReadings; bool builtIn; };
    const Case cases[] = {
        {"SAPI 4 without a voice", kEngineSapi4, "", true, false, false, false, false},
        {"SAPI 5 without a voice", kEngineSapi5, nullptr, true, false, false, false, false},
        {"no reading file", kEngineReader, "", true, false, false, true, false},
        {"engine not available", kEngineDocTalker, "v", true, false, false, false, true},
        {"open fails", kEnginePcTalker, "", true, false, true, false, false},
        {"no converter can be made", kEnginePcTalker, "", false, false, false, false, false},
        {"converter tables do not load", kEngineNone, "", true, true, false, false, false},
    };
    const std::string empty = plat::JoinPath(plat::TempFolder(), "speech_no_readings");
    fs::create_directories(empty);
    for (const Case& c : cases) {
        // Each case starts from a working engine, so a failed selection must also remove the
        // previous one. The failure switches are set afterwards, or this setup would fail too.
        Use(kEnginePcTalker);
        failOpen = c.failOpen;
        if (c.noReadings) plat::SetProgramFolder(empty);
        if (c.builtIn) manager.SetEngineFactory(nullptr);
        // A null converter fails here because no converter factory has been set on the manager.
        EXPECT_FALSE(manager.SelectEngine(c.type, kLevelVoiceOn, c.voice,
                                          c.useConverter ? (c.brokenConverter ? &broken : &converter) : nullptr))
            << c.why;
        EXPECT_EQ(manager.GetEngine(), nullptr) << c.why;
        EXPECT_EQ(manager.GetType(), 0) << c.why;
        // Without an engine the getters still answer with fixed values: not speaking, pitch 0 and
        // default level 6.
        EXPECT_FALSE(manager.IsSpeaking());
        EXPECT_EQ(manager.GetPitch(), 0);
        EXPECT_EQ(manager.GetDefaultLevel(), 6);
        failOpen = false;
        plat::SetProgramFolder(TAV_STAGE_DIR);
        // Puts the recording factory back, since the built-in case removed it and the next Use
        // depends on it.
        SetUp();
    }
}

TEST_F(SpeechTest, SelectionReplacesTheEngineAndSetsItUp) {
    Use(kEngineSapi5, 0x52);
    EXPECT_STREQ(engine->m_VoiceName, "voice");
    EXPECT_EQ(engine->m_Level, 0x52);
    EXPECT_EQ(engine->m_Type, kEngineSapi5);
    EXPECT_EQ(engine->m_Converter, &converter);
    // Forgets the first engine's opening, so the journal holds just the replacement.
    journal->events.clear();

    // The old engine is closed and destroyed before the new one opens; type 0
    // takes no level and no voice, and a missing converter is made and owned.
    int made = 0;
    manager.SetConverterFactory([&] {
        ++made;
        return std::make_unique<speech_test::FakeConverter>();
    });
    ASSERT_TRUE(manager.SelectEngine(kEngineNone, kLevelVoiceOn, "voice", nullptr));
    EXPECT_EQ(journal->events, (std::vector<std::string>{"close", "destroy", "open"}));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine->m_Level, 0);
    EXPECT_STREQ(engine->m_VoiceName, "");
    EXPECT_FALSE(manager.IsActive());

    // The built-in silent engine serves type 0 without any fake.
    CSpeechManager plain;
    ASSERT_TRUE(plain.SelectEngine(kEngineNone, 0, "", &converter));
    EXPECT_NE(dynamic_cast<CSilentEngine*>(plain.GetEngine()), nullptr);

    // Close keeps the type but ends speech.
    Use(kEngineSapi4);
    manager.Close();
    EXPECT_EQ(manager.GetType(), kEngineSapi4);
    EXPECT_EQ(manager.GetEngine(), nullptr);
    EXPECT_FALSE(manager.IsActive());
    manager.Speak("ｱ", 1);  // nothing to speak with, nothing breaks
}

TEST_F(SpeechTest, ReaderCallsReachTheEngine) {
    Use(kEngineReader);
    manager.SetPitch(0x35);
    EXPECT_EQ(manager.GetPitch(), 0x35);
    manager.SuppressReader(1);
    manager.SuppressReader(0);
    EXPECT_EQ(engine->m_Suppress, (std::vector<BOOL>{1, 0}));
    manager.Stop();
    EXPECT_EQ(engine->m_StopCalls, 1);
    // Serves only as a distinct address to compare; the test never uses it as a window.
    CWnd* control = reinterpret_cast<CWnd*>(&pump);
    manager.SetTalkerControl(control);
    EXPECT_EQ(engine->m_TalkerControl, control);
    // Differs from the 6 returned without an engine, so the check shows that the value comes from
    // the engine.
    engine->m_DefaultPitchLevel = 9;
    EXPECT_EQ(manager.GetDefaultLevel(), 9);
}

TEST(SpeechReadingFile, EntriesAreTerminatedOnLoad) {
    const std::string folder = plat::JoinPath(plat::TempFolder(), "speech_long_readings");
    fs::create_directories(folder);
    std::string table(CSpeechManager::kReadingCount * CSpeechManager::kReadingSize, 'x');
    // Only 100 bytes of a table without terminators are written. An entry takes 14 bytes, so entry
    // 0 keeps 13 characters and a terminator, entry 7 starts at byte 98 and has two left, and
    // entry 8 would start at 112, past the end.
    ASSERT_TRUE(plat::ReplaceFileWith(plat::JoinPath(folder, "karvoice.dat"), table.substr(0, 100)));
    plat::SetProgramFolder(folder);
    speech_test::FakeConverter converter;
    CSpeechManager manager;
    manager.SetEngineFactory([](int) { return std::make_unique<fakes::CRecordingSpeechEngine>(); });
    ASSERT_TRUE(manager.SelectEngine(kEnginePcTalker, kLevelVoiceOn, "", &converter));
    EXPECT_EQ(std::string(manager.Reading(0)), std::string(13, 'x'));
    EXPECT_EQ(std::string(manager.Reading(7)), "xx");  // cut by the end of a short file
    EXPECT_EQ(std::string(manager.Reading(8)), "");
    // The program folder is shared by the whole process, so it is reset for tests that run later.
    plat::SetProgramFolder("");
}

}  // namespace
