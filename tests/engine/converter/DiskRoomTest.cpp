#include "RwTest.h"

#include "engine/converter/DiskRoom.h"
#include "TestPaths.h"

#include <atomic>

namespace
{
std::atomic<int64_t> g_roomReported{0};
std::string g_pathAsked;

int64_t ReportedRoom(const char* unixPath)
{
    g_pathAsked = unixPath ? unixPath : "";
    return g_roomReported;
}

// Puts the query back whatever a test ends with.
struct DiskRoomSeam
{
    DiskRoomQuery real = g_diskRoomQuery.exchange(ReportedRoom);
    ~DiskRoomSeam()
    {
        g_diskRoomQuery = real;
    }
};
} // namespace

// Room is enough from the least room on; a full disk has none, and only a disk that cannot be
// asked lets the job go on.
TEST(DiskRoomTest, EnoughRoomStartsAtTheLeastAndAFullDiskHasNone)
{
    DiskRoomSeam seam;
    struct Case
    {
        int64_t reported;
        bool room;
    };
    const Case cases[] = {
        {-1, true},
        {0, false},
        {1, false},
        {kLeastDiskRoom - 1, false},
        {kLeastDiskRoom, true},
        {int64_t(1) << 50, true},
    };
    for (const Case& c : cases)
    {
        g_roomReported = c.reported;
        int64_t room = 12345;
        EXPECT_EQ(DiskHasRoom("/some/out.avi", &room), c.room) << c.reported;
        EXPECT_EQ(room, c.reported);
        EXPECT_EQ(g_pathAsked, "/some/out.avi");
    }
}

// The real query reads the file system of the path, and cannot tell for a path that is not there.
TEST(DiskRoomTest, TheRealQueryReadsTheFileSystem)
{
    const std::string dir = rwtest::ScratchDir("diskroom");
    EXPECT_GE(QueryDiskRoom(dir.c_str()), 0);
    EXPECT_EQ(QueryDiskRoom((dir + "/no/such/folder").c_str()), -1);
    EXPECT_EQ(QueryDiskRoom(nullptr), -1);
    int64_t room = 0;
    EXPECT_TRUE(DiskHasRoom((dir + "/no/such/folder").c_str(), &room));
    EXPECT_EQ(room, -1);
}
