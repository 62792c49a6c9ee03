// Print jobs through the printer driver output: a raw queue of the print
// service (a private cupsd whose backend writes files), or, when no print
// service runs, files in the spool folder. Each pass of a job is one job.
#include <dirent.h>

#include <fstream>

#include "editor/print/tests/print_run_fixture.h"
#include "editor/print/tests/private_cupsd.h"
#include "platform/dev/raw_print.h"

namespace {

using namespace golden;

const std::string kBpw32Spooler = H("1B 1B 4E 1B 1B 57 39");

struct SpoolCase {
    int model;
    unsigned sideMode;
    std::vector<std::string> jobs;
};

std::vector<SpoolCase> Cases() {
    return {
        {5, 0, {kEsaInit + kPage1 + kPage2 + kEsaEnd}},
        // Each pass is a job: the back pass starts with the back-page commands.
        {5, 3, {kEsaInit + kPage1, kEsaBack + kBack2 + kEsaEnd}},
        // Through the printer driver this model is not told to take the job.
        {10, 0, {kBpw32Spooler + "   #A\r\n" "\r\n" "ABCDEF\r\n" + FF + kPage2 + H("1B 1B 5A")}},
        {27, 3, {DogInit("00") + kDogPage1 + H("03"), DogInit("01") + kDogBack2 + H("03")}},
    };
}

class SpoolPrintTest : public PrintRunTest {
protected:
    void SetUp() override {
        PrintRunTest::SetUp();
        LoadGolden();
        folder = plat::TempFolder() + "/spool";
        std::system(("rm -rf '" + folder + "'").c_str());
        plat::SetSpoolFolder(folder);
    }
    void TearDown() override {
        plat::SetPrintServer("");
        plat::SetSpoolFolder("");
        PrintRunTest::TearDown();
    }

    static BraillePrinterSettings Driver(int model, const std::string& queue) {
        BraillePrinterSettings s;
        s.model = model;
        s.port = kPortDriver | 1;
        s.name = queue;
        s.kanaPrint = false;
        return s;
    }

    std::vector<std::string> SpoolFiles() {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(dir))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> contents;
        for (const std::string& n : names) {
            std::ifstream in(folder + "/" + n, std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return contents;
    }

    std::string folder;
};

TEST_F(SpoolPrintTest, WithoutAPrintServiceJobsGoToTheSpoolFolder) {
    plat::SetPrintServer("/nonexistent/cups.sock");
    ASSERT_FALSE(plat::PrintServiceRuns());
    for (const SpoolCase& c : Cases()) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " side mode " + std::to_string(c.sideMode));
        ResetHost();
        std::system(("rm -rf '" + folder + "'").c_str());
        Start(Driver(c.model, "Embosser"), c.sideMode);
        RunToEnd();
        EXPECT_EQ(host.result, kPrintOk);
        EXPECT_TRUE(host.errors.empty());
        const std::vector<std::string> files = SpoolFiles();
        ASSERT_EQ(files.size(), c.jobs.size());
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Hex(files[i]), Hex(c.jobs[i])) << "job " << i + 1;
    }
}

TEST_F(SpoolPrintTest, StoppedJobLeavesNoFile) {
    plat::SetPrintServer("/nonexistent/cups.sock");
    host.answers = {false};  // Cancel at the turn of the paper
    Start(Driver(5, "Embosser"), 3);
    RunToEnd();
    EXPECT_EQ(host.result, kPrintCancel);
    // The front pass was a finished job; the back pass never started one.
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(Hex(SpoolFiles()[0]), Hex(kEsaInit + kPage1));
}

TEST_F(SpoolPrintTest, PrivateCupsdRawQueueReceivesTheBytes) {
    PrivateCupsd cupsd;
    std::string why;
    if (!cupsd.Start(&why)) GTEST_SKIP() << "no private print service: " << why;
    plat::SetPrintServer(cupsd.Server());
    ASSERT_TRUE(plat::PrintServiceRuns());
    int queue = 0;
    for (const SpoolCase& c : Cases()) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " side mode " + std::to_string(c.sideMode));
        const std::string name = "emboss" + std::to_string(++queue);
        ASSERT_TRUE(cupsd.AddRawQueue(name));
        ResetHost();
        Start(Driver(c.model, name), c.sideMode);
        RunToEnd();
        EXPECT_EQ(host.result, kPrintOk);
        EXPECT_TRUE(host.errors.empty());
        const std::vector<std::string> jobs = cupsd.Jobs(name, c.jobs.size());
        ASSERT_EQ(jobs.size(), c.jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(Hex(jobs[i]), Hex(c.jobs[i])) << "job " << i + 1;
    }
    // Nothing goes to the folder while the service runs.
    EXPECT_TRUE(SpoolFiles().empty());

    // A queue the service does not have cannot take the job.
    ResetHost();
    Start(Driver(5, "nosuchqueue"), 0);
    RunToEnd();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], "プリンタドライバの初期化に失敗しました。");
}

}  // namespace
