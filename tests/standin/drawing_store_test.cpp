// Where a running stand-in keeps its drawings: a folder of its own below the
// one it is given, named by the time of its first save and never one that
// was there before; the drawing and the script replaced whole when there is
// something new, and an earlier save kept when a new one fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acad/commandline.h"
#include "acad/drawing_store.h"
#include "acad/dxf_writer.h"
#include "runtime/cp932.h"
#include "support/temp_files.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

using testfiles::FileNames;
using testfiles::FullDisk;
using testfiles::Slurp;

// A folder of its own for each test, removed after it.
struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("standin_store") {}
};

// The local time zone of these tests is UTC.
class Utc : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};
const auto* const utc = ::testing::AddGlobalTestEnvironment(new Utc);

system_clock::time_point At(int year, int month, int day, int hour, int minute, int second)
{
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} + seconds{second};
}

const system_clock::time_point Noon = At(2024, 5, 1, 12, 30, 5);

acad::CommandLine Drawn(const std::vector<std::string>& transactions)
{
    acad::CommandLine line(acad::Language::Japanese);
    line.receiveAll(transactions);
    return line;
}

const std::vector<std::string> AGroundLine{"LINE 0,0 1000,500 2000,250 \r", "DTEXT \r", "0,-500\r", "300\r", "0\r",
                                           "地盤高\r", "\r\r"};

std::string DxfOf(const acad::CommandLine& line)
{
    std::ostringstream out;
    acad::DxfWriter(out).write(line.drawing());
    return out.str();
}

}  // namespace

struct NameCase {
    const char* name;
    system_clock::time_point time;
    const char* folder;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FolderNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FolderNames, AreTheLocalTimeWithLeadingZeros)
{
    EXPECT_EQ(acad::FolderNameAt(GetParam().time), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Times, FolderNames,
                         ::testing::Values(NameCase{"Afternoon", Noon, "2024-05-01_12-30-05"},
                                           NameCase{"EarlyMorning", At(2001, 2, 3, 4, 5, 6), "2001-02-03_04-05-06"},
                                           NameCase{"LastSecondOfTheYear", At(1999, 12, 31, 23, 59, 59),
                                                    "1999-12-31_23-59-59"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingStore, TheFirstSaveMakesItsFolderAndWritesTheDrawingAndTheScript)
{
    TempDir dir;
    const fs::path base = dir.path() / "ドキュメント" / "KVT図面";  // made as it is needed
    acad::DrawingStore store(base, [] { return Noon; });
    EXPECT_TRUE(store.folder().empty());
    const acad::CommandLine line = Drawn(AGroundLine);
    const acad::DrawingStore::Saved saved = store.save(line);

    const fs::path folder = base / "2024-05-01_12-30-05";
    EXPECT_EQ(store.folder(), folder);
    EXPECT_EQ(saved.dxf, folder / "Drawing1.dxf");
    EXPECT_EQ(saved.script, folder / "Drawing1.scr");
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"Drawing1.dxf", "Drawing1.scr"}));
    EXPECT_EQ(Slurp(saved.dxf), DxfOf(line));
    EXPECT_EQ(Slurp(saved.script), rt::ToCp932(line.scriptText()));
}

// A folder that was there (the user's, or another stand-in's) is never used:
// the name takes the next free number, and what was there stays.
TEST(DrawingStore, ATakenNameTakesTheNextNumberAndLeavesTheFolderThatWasThere)
{
    TempDir dir;
    for (const char* taken : {"2024-05-01_12-30-05", "2024-05-01_12-30-05-2"}) {
        fs::create_directories(dir.path() / taken);
        std::ofstream(dir.path() / taken / "Drawing1.dxf") << "the user's";
    }
    acad::DrawingStore store(dir.path(), [] { return Noon; });
    const acad::DrawingStore::Saved saved = store.save(Drawn(AGroundLine));
    EXPECT_EQ(saved.dxf, dir.path() / "2024-05-01_12-30-05-3" / "Drawing1.dxf");
    EXPECT_EQ(Slurp(dir.path() / "2024-05-01_12-30-05" / "Drawing1.dxf"), "the user's");
    EXPECT_EQ(Slurp(dir.path() / "2024-05-01_12-30-05-2" / "Drawing1.dxf"), "the user's");
}

// One stand-in keeps one folder: later saves replace its files when the
// drawing has changed, and leave them alone when it has not.
TEST(DrawingStore, LaterSavesKeepTheFolderAndWriteOnlyWhatIsNew)
{
    TempDir dir;
    int clockReads = 0;
    acad::DrawingStore store(dir.path(), [&] {
        ++clockReads;
        return Noon + minutes{clockReads};
    });
    acad::CommandLine line = Drawn(AGroundLine);
    const acad::DrawingStore::Saved first = store.save(line);
    // Marked, to see whether the next save writes it again.
    std::ofstream(first.dxf, std::ios::app) << "unchanged";
    const acad::DrawingStore::Saved again = store.save(line);
    EXPECT_EQ(again.dxf, first.dxf);
    EXPECT_EQ(Slurp(first.dxf), DxfOf(line) + "unchanged") << "nothing new was written again";

    line.receive("CIRCLE 500,500 100\r");
    const acad::DrawingStore::Saved later = store.save(line);
    EXPECT_EQ(later.dxf, first.dxf);
    EXPECT_EQ(Slurp(later.dxf), DxfOf(line));
    EXPECT_EQ(Slurp(later.script), rt::ToCp932(line.scriptText()));
    EXPECT_EQ(clockReads, 1) << "the folder is named once";
    EXPECT_EQ(FileNames(dir.path()).size(), 1u);
}

TEST(DrawingStore, WhatTheUserRemovedIsWrittenAgain)
{
    TempDir dir;
    system_clock::time_point now = Noon;
    acad::DrawingStore store(dir.path(), [&] { return now; });
    const acad::CommandLine line = Drawn(AGroundLine);
    const acad::DrawingStore::Saved saved = store.save(line);
    fs::remove(saved.script);
    store.save(line);
    EXPECT_EQ(Slurp(saved.script), rt::ToCp932(line.scriptText()));

    // The whole folder: a new one, named by the time of this save.
    fs::remove_all(store.folder());
    now = Noon + hours{1};
    const acad::DrawingStore::Saved anew = store.save(line);
    EXPECT_EQ(anew.dxf, dir.path() / "2024-05-01_13-30-05" / "Drawing1.dxf");
    EXPECT_EQ(Slurp(anew.dxf), DxfOf(line));
    EXPECT_EQ(Slurp(anew.script), rt::ToCp932(line.scriptText()));
}

struct RefusalCase {
    const char* name;
    const char* base;  // below the test's folder, where "file" is a file
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class StoreRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StoreRefusals, SayWhyAndMakeNothing)
{
    TempDir dir;
    std::ofstream(dir.path() / "file") << "a file of the user's";
    const fs::path base = *GetParam().base ? dir.path() / GetParam().base : fs::path();
    acad::DrawingStore store(base, [] { return Noon; });
    try {
        store.save(Drawn(AGroundLine));
        FAIL() << "saved";
    } catch (const acad::SaveError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
        if (!base.empty()) {
            EXPECT_NE(message.find(base.string()), std::string::npos) << "names the folder: " << message;
        }
    }
    EXPECT_TRUE(store.folder().empty());
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"file"});
    EXPECT_EQ(Slurp(dir.path() / "file"), "a file of the user's");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StoreRefusals,
    ::testing::Values(RefusalCase{"NoFolderGiven", "", "図面の保存先のフォルダが決められていません。"},
                      RefusalCase{"AFileWhereTheFolderGoes", "file", "図面を保存するフォルダを作れませんでした。"},
                      RefusalCase{"AFileOnTheWayToIt", "file/KVT図面", "図面を保存するフォルダを作れませんでした。"}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up part-way through a save leaves the earlier save as it
// was and no half-written file beside it.
TEST(DrawingStore, ASaveThatFailsPartWayKeepsTheEarlierFiles)
{
    TempDir dir;
    acad::DrawingStore store(dir.path(), [] { return Noon; });
    acad::CommandLine line = Drawn(AGroundLine);
    const acad::DrawingStore::Saved saved = store.save(line);
    const std::string dxf = Slurp(saved.dxf), script = Slurp(saved.script);
    line.receive("CIRCLE 500,500 100\r");

    std::string message;
    {
        FullDisk full(100);
        try {
            store.save(line);
        } catch (const acad::SaveError& e) {
            message = e.what();
        }
    }

    EXPECT_NE(message.find("図面を書き出せませんでした。"), std::string::npos) << message;
    EXPECT_NE(message.find(saved.dxf.string()), std::string::npos) << message;
    EXPECT_EQ(Slurp(saved.dxf), dxf);
    EXPECT_EQ(Slurp(saved.script), script);
    EXPECT_EQ(FileNames(store.folder()), (std::vector<std::string>{"Drawing1.dxf", "Drawing1.scr"}));
    // Once the disk has room, the next save writes what is new.
    store.save(line);
    EXPECT_EQ(Slurp(saved.dxf), DxfOf(line));
}

// ---------------------------------------------------------------------------
// Links in the way

namespace {

enum class Replaced { OwnFolder, BaseFolder };

struct LinkCase {
    const char* name;
    Replaced replaced;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedAway : public ::testing::TestWithParam<LinkCase> {};

}  // namespace

// A folder the stand-in made (its own, or the base it made or found as a
// folder) replaced by a link before the next save: nothing is written through
// it, the user is told, and the place it leads to stays as it was.
TEST_P(LinkedAway, AFolderOfItsOwnThatBecameALinkIsNotWrittenThrough)
{
    TempDir dir;
    const fs::path base = dir.path() / "KVT図面", outside = dir.path() / "outside";
    fs::create_directory(outside);
    acad::DrawingStore store(base, [] { return Noon; });
    acad::CommandLine line = Drawn(AGroundLine);
    const fs::path own = store.save(line).dxf.parent_path();

    const fs::path replaced = GetParam().replaced == Replaced::OwnFolder ? own : base;
    fs::rename(replaced, dir.path() / "moved");
    fs::create_directory_symlink(outside, replaced);
    line.receive("CIRCLE 500,500 100\r");
    try {
        store.save(line);
        FAIL() << "saved through the link";
    } catch (const acad::SaveError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("リンク（別の場所への参照）に置き換えられている"), std::string::npos) << message;
        EXPECT_NE(message.find(replaced.string()), std::string::npos) << message;
    }
    EXPECT_TRUE(FileNames(outside).empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, LinkedAway,
                         ::testing::Values(LinkCase{"ItsOwnFolder", Replaced::OwnFolder},
                                           LinkCase{"TheBaseFolder", Replaced::BaseFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's documents folder may be a link, and a base folder that was one
// before the first save is the user's choice: both are followed.
TEST(DrawingStore, LinksTheUserMadeAreFollowed)
{
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "documents");
    acad::DrawingStore inDocuments(dir.path() / "documents" / "KVT図面", [] { return Noon; });
    const acad::CommandLine line = Drawn(AGroundLine);
    inDocuments.save(line);
    EXPECT_EQ(Slurp(dir.path() / "real" / "KVT図面" / "2024-05-01_12-30-05" / "Drawing1.dxf"), DxfOf(line));

    fs::create_directories(dir.path() / "other disk");
    fs::create_directory_symlink(dir.path() / "other disk", dir.path() / "KVT図面");
    acad::DrawingStore linkedBase(dir.path() / "KVT図面", [] { return Noon; });
    linkedBase.save(line);
    acad::CommandLine more = Drawn(AGroundLine);
    more.receive("CIRCLE 500,500 100\r");
    linkedBase.save(more);
    EXPECT_EQ(Slurp(dir.path() / "other disk" / "2024-05-01_12-30-05" / "Drawing1.dxf"), DxfOf(more));
}

// ---------------------------------------------------------------------------
// A folder that goes while the script is written

namespace {

// While set, the folder is removed right after the drawing has been renamed
// into it: as a user removing it between the two files of a save would.
fs::path removeAfterDrawing;

}  // namespace

// Every rename of this test program comes here (it is the one the file
// replace calls); it renames, then acts as that user.
extern "C" int rename(const char* from, const char* to)
{
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (result == 0 && !removeAfterDrawing.empty() && fs::path(to).filename() == "Drawing1.dxf") {
        fs::remove_all(removeAfterDrawing);
        removeAfterDrawing.clear();
    }
    return result;
}

// The drawing was written, then its folder went, so that the script could
// not be: the user reads that neither is saved, not that the drawing is.
TEST(DrawingStore, AFolderGoneWhileTheScriptIsWrittenLeavesNeitherFileAndSaysSo)
{
    TempDir dir;
    acad::DrawingStore store(dir.path(), [] { return Noon; });
    const acad::CommandLine line = Drawn(AGroundLine);
    removeAfterDrawing = dir.path() / "2024-05-01_12-30-05";
    std::string message;
    try {
        store.save(line);
    } catch (const acad::SaveError& e) {
        message = e.what();
    }
    removeAfterDrawing.clear();
    EXPECT_EQ(message.rfind("図面もスクリプトも保存されていません。", 0), 0u) << message;
    EXPECT_EQ(message.find("図面は書き出しましたが"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir.path() / "2024-05-01_12-30-05"));
}
