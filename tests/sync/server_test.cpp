// The sync through a real calendar server: Radicale on 127.0.0.1 (one for the whole program,
// a calendar of its own for each test), vdirsyncer between it and the calendar folder, curl
// as a second client writing to the server directly, and `ov --sync` as users run it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/process.h"
#include "tests/sync/sync_fixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

ProcessResult Curl(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"/usr/bin/curl", "-s", "-o",
                                     "/dev/null",     "-w", "%{http_code}"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Its output goes to a file in the folder it runs in: one of this program's own, so that
    // another run of these tests at the same moment never writes into it.
    static const ScratchDirectory folder("ov-curl");
    return RunProcess(command, EnvironmentWithout({}), folder.Path());
}

// One Radicale for the whole program, with its storage in a folder of its own.
class RadicaleServer : public ::testing::Environment {
  public:
    void SetUp() override {
        for (const char* program : {"radicale", "vdirsyncer", "curl"}) {
            if (Installed(program)) continue;
            missing_ += std::string(missing_.empty() ? "" : ", ") + program;
        }
        if (!missing_.empty()) return;
        scratch_ = std::make_unique<ScratchDirectory>("ov-radicale");
        port_ = FreePort();
        std::ofstream(scratch_->Path() + "/config")
            << "[server]\nhosts = 127.0.0.1:" << port_
            << "\n[auth]\ntype = none\n[rights]\ntype = authenticated\n[storage]\n"
               "filesystem_folder = "
            << scratch_->Path() << "/collections\n[web]\ntype = none\n";
        Start();
        Curl({"-X", "MKCOL", Url("/ov/")});
    }
    void TearDown() override {
        Stop();
        scratch_.reset();
    }

    // The server goes away and comes back (its calendars stay).
    void Start() {
        server_ = std::make_unique<StartedProcess>(
            StartProcess({"/usr/bin/env", "radicale", "--config", scratch_->Path() + "/config"},
                         EnvironmentWithout({}), scratch_->Path()));
        for (int i = 0; i < 500 && Curl({"-X", "PROPFIND", Url("/")}).out != "207"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    void Stop() {
        if (!server_) return;
        server_->Signal(SIGTERM);
        server_->Finish(std::chrono::seconds(10));
        server_.reset();
    }

    // The tools that are missing ("" when none).
    const std::string& Missing() const { return missing_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    fs::path Storage(const std::string& calendar) const {
        return scratch_->Path() + "/collections/collection-root/ov/" + calendar;
    }

  private:
    std::string missing_;
    std::unique_ptr<ScratchDirectory> scratch_;
    std::unique_ptr<StartedProcess> server_;
    int port_ = 0;
};

RadicaleServer* const server =
    static_cast<RadicaleServer*>(testing::AddGlobalTestEnvironment(new RadicaleServer));

class ServerSyncTest : public SyncTest {
  protected:
    void SetUp() override {
        SyncTest::SetUp();
        if (!server->Missing().empty()) {
            // scripts/test.sh installs them: there a missing one fails the test.
            if (std::getenv("OV_REQUIRE_SYNC_TOOLS") != nullptr)
                FAIL() << "not installed: " << server->Missing();
            GTEST_SKIP() << "not installed (scripts/setup.sh): " << server->Missing();
        }
        static int made = 0;
        calendar_ = "cal" + std::to_string(++made);
        ASSERT_EQ(Curl({"-X", "MKCALENDAR", CalendarUrl()}).out, "201");
        fs::create_directories(home + "/.config/vdirsyncer");
        fs::create_directories(folder);
        WriteConfig(server->Url("/ov/" + calendar_ + "/"));
        std::ofstream(profile) << "[sync]\nvdir=" << folder
                               << "\ncommand=vdirsyncer sync orvandel\n";
        const ProcessResult discovered =
            RunProcess({"/usr/bin/env", "vdirsyncer", "discover", "orvandel"}, Environment(), home);
        ASSERT_EQ(discovered.status, 0) << discovered.errors;
    }

    void WriteConfig(const std::string& url) const {
        std::ofstream(home + "/.config/vdirsyncer/config")
            << "[general]\nstatus_path = \"" << home
            << "/status/\"\n[pair orvandel]\na = \"orvandel_vdir\"\nb = \"orvandel_server\"\n"
               "collections = null\n[storage orvandel_vdir]\ntype = \"filesystem\"\npath = \""
            << folder
            << "/\"\nfileext = \".ics\"\n[storage orvandel_server]\ntype = "
               "\"caldav\"\nurl = \""
            << url << "\"\n";
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> environment = EnvironmentWithout(
            {"HOME", "XDG_CONFIG_HOME", "ORVANDEL_PROFILE", "TZ", "XDG_DATA_HOME"});
        environment.push_back("HOME=" + home);
        environment.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        environment.push_back("ORVANDEL_PROFILE=" + profile);
        environment.push_back("TZ=Europe/Berlin");
        return environment;
    }

    // `ov --sync` on the data file as the store in this process left it; the store then holds
    // what it saved. Its output, or its error output when it failed.
    std::string SyncOnce() {
        Save();
        const ProcessResult result =
            RunProcess({OV_EXCHANGE_PATH, "--sync"}, Environment(), directory,
                       ProcessOptions{false, "", "2027-01-04 09:00:00"});
        Restart();
        return result.status == 0 ? result.out : "failed: " + result.errors;
    }

    std::string CalendarUrl() const { return server->Url("/ov/" + calendar_ + "/"); }

    // The server's items, as a client reading them gets them.
    std::vector<std::string> ServerItems() const {
        std::vector<std::string> items;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(server->Storage(calendar_))) {
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                items.push_back(ReadWhole(entry.path()));
        }
        return items;
    }
    std::string ServerItem(const std::string& uid) const {
        for (const std::string& item : ServerItems()) {
            if (Has(item, "UID:" + uid + "\r\n") || Has(item, "UID:" + uid + "\n")) return item;
        }
        return {};
    }
    std::string HrefOf(const std::string& uid) const {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(server->Storage(calendar_))) {
            if (Has(ReadWhole(entry.path()), "UID:" + uid)) return entry.path().filename().string();
        }
        return {};
    }
    // The second client.
    void Put(const std::string& href, const std::string& text) const {
        const std::string file = scratch.Path() + "/put.ics";
        std::ofstream(file, std::ios::binary) << text;
        const std::string code = Curl({"-X", "PUT", "-H", "Content-Type: text/calendar",
                                       "--data-binary", "@" + file, CalendarUrl() + href})
                                     .out;
        EXPECT_TRUE(code == "201" || code == "204") << code;
    }
    void Remove(const std::string& href) const {
        EXPECT_EQ(Curl({"-X", "DELETE", CalendarUrl() + href}).out, "200");
    }

    const std::string home = scratch.Path() + "/home";
    const std::string profile = scratch.Path() + "/profile.ini";
    std::string calendar_;
};

TEST_F(ServerSyncTest, AFullDataFileGoesToTheServerAndComesBackToANewOne) {
    MakeWeek();
    const std::vector<std::string> holdings = Holdings();
    EXPECT_EQ(SyncOnce(), "0 from the server, 4 to it, 0 conflicts\n");
    EXPECT_EQ(ServerItems().size(), 4u);
    EXPECT_TRUE(Has(ServerItem(Uid("Write report")), "X-ORVANDEL-FLOATING:TRUE"));
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");

    // Another computer: the same server, nothing of its own yet.
    for (const char* name : {"TIMEDATA.PAK", "TIMEDATA.UID", "TIMEDATA.SYN"})
        fs::remove(directory + "/" + name);
    fs::remove_all(folder);
    fs::remove_all(home + "/status");
    fs::create_directories(folder);
    ASSERT_EQ(
        RunProcess({"/usr/bin/env", "vdirsyncer", "discover", "orvandel"}, Environment(), home)
            .status,
        0);
    Restart();
    EXPECT_EQ(SyncOnce(), "4 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), holdings);
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(ServerItems().size(), 4u);
}

// The sample week, whole: every activity and recurring activity goes up once.
TEST_F(ServerSyncTest, AFullDataFileGoesUpOnce) {
    fs::copy_file(OV_SAMPLE_FILE, directory + "/TIMEDATA.PAK");
    Restart();
    EXPECT_EQ(SyncOnce(), "0 from the server, 21 to it, 0 conflicts\n");
    EXPECT_EQ(ServerItems().size(), 21u);
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");
}

TEST_F(ServerSyncTest, EventsAddedMovedAndDeletedOnTheServerArrive) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    Put("call.ics", ForeignEvent("call@phone", "20270105T080000Z", "Call Ann"));
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 10am fixed Dentist (60)",
                                                    "1/5/27 9am fixed Call Ann (60)"}));
    Put("call.ics", ForeignEvent("call@phone", "20270106T150000Z", "Call Ann", {"SEQUENCE:1"}));
    // Our own event moved on the server, too, by a client that keeps what it does not know.
    std::string dentist = ServerItem(Uid("Dentist"));
    dentist = std::regex_replace(dentist, std::regex("20270104T100000"), "20270104T150000");
    dentist =
        std::regex_replace(dentist, std::regex("SEQUENCE:\\d+|LAST-MODIFIED"),
                           "SEQUENCE:3\r\nLAST-MODIFIED", std::regex_constants::format_first_only);
    Put(HrefOf(Uid("Dentist")), dentist);
    EXPECT_EQ(SyncOnce(), "2 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 3pm fixed Dentist (60)",
                                                    "1/6/27 4pm fixed Call Ann (60)"}));
    Remove("call.ics");
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 3pm fixed Dentist (60)"}));
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");
}

TEST_F(ServerSyncTest, ActivitiesChangedInTheSchedulerArriveOnTheServer) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    Insert({"Piano", kMonday + 1, At(17, 0), 45});
    EXPECT_EQ(SyncOnce(), "0 from the server, 2 to it, 0 conflicts\n");
    const std::string uid = Uid("Piano");
    EXPECT_TRUE(Has(ServerItem(uid), "DTSTART;TZID=Europe/Berlin:20270105T170000"));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> onTheServer;
    };
    const std::vector<Step> steps = {
        {"retimed",
         [&] { Retime("Piano", kMonday + 1, At(18, 0)); },
         {"DTSTART;TZID=Europe/Berlin:20270105T180000"}},
        {"made recurring",
         [&] { MakeWeekly("Piano", kMonday + 1); },
         {"RRULE:FREQ=WEEKLY;BYDAY=TU"}},
        {"given an exception",
         [&] { ChangeOccurrence("Piano", kMonday + 8, "Piano recital"); },
         {"RECURRENCE-ID;TZID=Europe/Berlin:20270112T180000", "SUMMARY:Piano recital"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
        for (const std::string& part : step.onTheServer)
            EXPECT_TRUE(Has(ServerItem(uid), part)) << ServerItem(uid);
    }
    Delete("Piano", kMonday + 1);
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    EXPECT_EQ(ServerItem(uid), "");
    EXPECT_EQ(ServerItems().size(), 1u);

    // With the last activity deleted, vdirsyncer asks its user to say so: its words reach them.
    Delete("Dentist", kMonday);
    const std::string emptied = SyncOnce();
    EXPECT_TRUE(Has(emptied, "was completely emptied")) << emptied;
    EXPECT_TRUE(Has(emptied, "--force-delete")) << emptied;
    EXPECT_TRUE(Has(emptied, "the changes wait in the calendar folder for the next sync"))
        << emptied;
}

// Changed on the server and here: the later revision wins on both sides; the other is kept in
// the folder's conflicts folder. A change taken back after the server's change came in (a
// file written back to what it was) reaches the server too.
TEST_F(ServerSyncTest, AConflictAndAChangeTakenBack) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    const std::string uid = Uid("Dentist");
    const std::string original = ServerItem(uid);
    std::string theirs =
        std::regex_replace(original, std::regex("SUMMARY:Dentist"), "SUMMARY:Dentist (Dr Lee)");
    theirs = std::regex_replace(theirs, std::regex("LAST-MODIFIED:\\w+"),
                                "SEQUENCE:7\r\nLAST-MODIFIED:20270104T075900Z");
    Put(HrefOf(uid), theirs);
    Retime("Dentist", kMonday, At(11, 0));  // here at 9:00 Berlin time, a minute later
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 1 conflict\n");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 11am fixed Dentist (60)"}));
    EXPECT_TRUE(Has(ServerItem(uid), "DTSTART;TZID=Europe/Berlin:20270104T110000"));
    EXPECT_FALSE(Has(ServerItem(uid), "Dr Lee"));
    ASSERT_EQ(Conflicts().size(), 1u);
    EXPECT_TRUE(Has(Conflicts().begin()->second, "Dr Lee"));

    // The server renames it, the sync brings the name, and the name is taken back here.
    Put(HrefOf(uid), std::regex_replace(ServerItem(uid), std::regex("SUMMARY:Dentist"),
                                        "SUMMARY:Dentist (moved)"));
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), (std::vector<std::string>{"1/4/27 11am fixed Dentist (moved) (60)"}));
    Rename("Dentist (moved)", kMonday, "Dentist");
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    EXPECT_TRUE(Has(ServerItem(uid), "SUMMARY:Dentist\r\n")) << ServerItem(uid);
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");
}

// A multi-day event from the server whose days no longer go back as one (one renamed, one
// deleted) is one item the server takes, its days each as the scheduler has them, and a phone's
// change of it comes back without adding or losing a day.
TEST_F(ServerSyncTest, TheDaysOfAMultiDayEventChangedApartReachTheServer) {
    Put("trip.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:trip@phone"
        "\r\nDTSTAMP:20270104T070000Z\r\nDTSTART;VALUE=DATE:20270108\r\nDTEND;VALUE=DATE:"
        "20270112\r\nSUMMARY:Ski trip\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    Rename("Ski trip", kMonday + 5, "Ski trip (rest day)");
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    EXPECT_TRUE(Has(ServerItem("trip@phone"), "SUMMARY:Ski trip (rest day)"))
        << ServerItem("trip@phone");
    Delete("Ski trip", kMonday + 6);
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");

    Put(HrefOf("trip@phone"),
        std::regex_replace(ServerItem("trip@phone"), std::regex("SUMMARY:Ski trip\r\n"),
                           "SUMMARY:Ski week\r\n"));
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    const std::vector<std::string> days = {
        "1/8/27 12am floating Ski week (0) from 12am to 11:59p",
        "1/9/27 12am floating Ski trip (rest day) (0) from 12am to 11:59p",
        "1/11/27 12am floating Ski week (0) from 12am to 11:59p"};
    EXPECT_EQ(Holdings(), days);
    EXPECT_EQ(ServerItems().size(), 1u);
    EXPECT_EQ(SyncOnce(), "0 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(), days);
}

// So are the one-time events a rule the scheduler lacks came in as, at their own local times
// (the last one in summer time), one of them renamed here.
TEST_F(ServerSyncTest, TheEventsOfAnUnknownRuleChangedHereReachTheServer) {
    Put("last.ics", ForeignEvent("last@phone", "20270129T180000Z", "Last workday",
                                 {"RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=3"}));
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    Rename("Last workday", kMonday + 25, "Last workday (moved)");
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    const std::string item = ServerItem("last@phone");
    for (const char* occurrence : {"20270226T190000", "20270331T200000"}) {
        EXPECT_TRUE(Has(item, std::string("RDATE;TZID=Europe/Berlin:") + occurrence)) << item;
        EXPECT_TRUE(Has(item, std::string("RECURRENCE-ID;TZID=Europe/Berlin:") + occurrence));
    }
    Put(HrefOf("last@phone"), std::regex_replace(item, std::regex("SUMMARY:Last workday\r\n"),
                                                 "SUMMARY:Month's end\r\n"));
    EXPECT_EQ(SyncOnce(), "1 from the server, 0 to it, 0 conflicts\n");
    EXPECT_EQ(Holdings(kMonday, kMonday + 90),
              (std::vector<std::string>{"1/29/27 7pm fixed Last workday (moved) (60)",
                                        "2/26/27 7pm fixed Month's end (60)",
                                        "3/31/27 8pm fixed Month's end (60)"}));
}

// A server that cannot be reached, and a sync command that is not there, change nothing; the
// next sync that reaches the server completes the work.
TEST_F(ServerSyncTest, AFailedSyncChangesNothingAndIsTakenUpAgain) {
    Insert({"Dentist", kMonday, At(10, 0), 60});
    EXPECT_EQ(SyncOnce(), "0 from the server, 1 to it, 0 conflicts\n");
    Put("call.ics", ForeignEvent("call@phone", "20270105T080000Z", "Call Ann"));
    Insert({"Lunch", kMonday, At(12, 0), 60});
    Save();
    const std::string saved = ReadWhole(directory + "/TIMEDATA.PAK");

    server->Stop();
    const std::string unreachable = SyncOnce();
    server->Start();
    EXPECT_TRUE(Has(unreachable,
                    "failed: ov: the sync failed: vdirsyncer sync orvandel ended "
                    "with status 1: error:"))
        << unreachable;
    EXPECT_TRUE(Has(unreachable, "Cannot connect to host")) << unreachable;
    EXPECT_TRUE(Has(unreachable, "; nothing was changed\n")) << unreachable;
    EXPECT_EQ(ReadWhole(directory + "/TIMEDATA.PAK"), saved);

    std::ofstream(profile) << "[sync]\nvdir=" << folder << "\ncommand=no-such-sync-program x\n";
    EXPECT_EQ(SyncOnce(),
              "failed: ov: the sync failed: no-such-sync-program x could not be started: No such "
              "file or directory; nothing was changed\n");
    EXPECT_EQ(ReadWhole(directory + "/TIMEDATA.PAK"), saved);

    std::ofstream(profile) << "[sync]\nvdir=" << folder << "\ncommand=vdirsyncer sync orvandel\n";
    EXPECT_EQ(SyncOnce(), "1 from the server, 1 to it, 0 conflicts\n");
    EXPECT_EQ(ServerItems().size(), 3u);
    EXPECT_EQ(Holdings().size(), 3u);
}

}  // namespace
}  // namespace ov::test
